#pragma once

// Byte classes of Shift-JIS (code page 932), for scans that must not take the
// second byte of a double-byte character (0x5C, 0x7C, letters) for ASCII.
// (The platform layer keeps its own: it sits below the foundation.)

inline bool IsCp932LeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

inline bool IsCp932TrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
