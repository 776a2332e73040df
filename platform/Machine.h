#pragma once

// Filled in by the Machine primitives.
