#pragma once

// Filled in by the Shortcut primitives.
