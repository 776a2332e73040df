#pragma once

// Filled in by the Version primitives.
