#pragma once

// Filled in by the Folders primitives.
