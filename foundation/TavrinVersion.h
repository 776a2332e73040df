#pragma once

// Tavrin's own version, as setup.exe's version resource gives it.
inline constexpr const char* TavrinVersion = "0.6";
