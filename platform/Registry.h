#pragma once

// Filled in by the Registry primitives.
