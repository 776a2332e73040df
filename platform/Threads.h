#pragma once

// Filled in by the Threads primitives.
