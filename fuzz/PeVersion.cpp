// The PE version reader on any bytes: never a read outside them, never a crash.

#include <cstdint>

#include "platform/posix/formats/PeVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::posix::BufferBytes bytes(data, size);
    platform::posix::FixedVersion version;
    platform::posix::PeVersionRead(bytes, version);
    std::u16string text;
    platform::posix::PeVersionText(bytes, u"CompanyName", text);
    return 0;
}
