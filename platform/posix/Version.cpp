#include "platform/Version.h"

#include <cstdio>

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/formats/PeVersion.h"

namespace platform {

bool FileVersionRead(const char* path, uint32_t& productHigh, uint32_t& productLow,
                     uint32_t& fileHigh, uint32_t& fileLow)
{
    std::FILE* file = platform::FileOpen(path, "rb");
    if (file == nullptr)
        return false;
    posix::FixedVersion version;
    bool found = posix::PeVersionRead(posix::FileBytes(file), version);
    std::fclose(file);
    if (!found)
        return posix::Failed("FileVersionRead", path, WindowsError::ResourceDataNotFound);
    productHigh = version.productHigh;
    productLow = version.productLow;
    fileHigh = version.fileHigh;
    fileLow = version.fileLow;
    return true;
}

}  // namespace platform
