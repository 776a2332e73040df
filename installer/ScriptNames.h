#pragma once

// Checks of the names a setup script gives to things the installer creates:
// shortcut files, registry keys and the uninstall entry. Texts are CP932.

// A text made only of well-formed Shift-JIS characters: single bytes 0x00-0x7F
// and 0xA1-0xDF (kana), or a lead byte followed by a trail byte.
bool IsShiftJisText(const char* text);

// A name that stays where it is put, as a file name or as one registry key:
// not empty, not only dots and blanks, no "..", no separator or drive colon
// ('\', '/', ':'), no character a file name cannot hold (control characters,
// '*', '?', '"', '<', '>', '|') and only well-formed Shift-JIS. A second byte
// of a double-byte character (0x5C in "ソ") is never taken for a separator.
bool IsPlainName(const char* name);
