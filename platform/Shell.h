#pragma once

// Filled in by the Shell primitives.
