#pragma once

// The Windows headers for the toolkit. The forms' headers come first: they
// name their own message-box constants and the methods CreateWindow and
// MessageBox, which <windows.h> would otherwise turn into macros.
#include "foundation/FUserInterface.h"
#include "ui/WindowHost.h"

#include <windows.h>

#undef CreateWindow
#undef MessageBox
