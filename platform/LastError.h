#pragma once

#include <cstdint>

// Why the calling thread's last failed primitive failed, as a Windows error
// value (GetLastError). Both builds set it: Windows itself, and the stand-in
// machine from the host's errno and its own refusals (a read-only or in-use
// file). A primitive that fails sets it; one that succeeds may leave it as it
// was, as Windows calls do, so read it only right after a failure.
namespace platform {

// The values the stand-in machine gives (winerror.h).
namespace WindowsError {
inline constexpr std::uint32_t Success = 0;             // ERROR_SUCCESS
inline constexpr std::uint32_t FileNotFound = 2;        // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t PathNotFound = 3;        // ERROR_PATH_NOT_FOUND: a folder on the way is missing
inline constexpr std::uint32_t TooManyOpenFiles = 4;    // ERROR_TOO_MANY_OPEN_FILES
inline constexpr std::uint32_t AccessDenied = 5;        // ERROR_ACCESS_DENIED: read-only, a folder, no permission
inline constexpr std::uint32_t NotEnoughMemory = 8;     // ERROR_NOT_ENOUGH_MEMORY
inline constexpr std::uint32_t WriteFault = 29;         // ERROR_WRITE_FAULT: the device failed a write
inline constexpr std::uint32_t GenFailure = 31;         // ERROR_GEN_FAILURE: any other host failure
inline constexpr std::uint32_t SharingViolation = 32;   // ERROR_SHARING_VIOLATION: the file is in use
inline constexpr std::uint32_t NotSupported = 50;       // ERROR_NOT_SUPPORTED
inline constexpr std::uint32_t FileExists = 80;         // ERROR_FILE_EXISTS
inline constexpr std::uint32_t InvalidParameter = 87;   // ERROR_INVALID_PARAMETER
inline constexpr std::uint32_t DiskFull = 112;          // ERROR_DISK_FULL
inline constexpr std::uint32_t InvalidName = 123;       // ERROR_INVALID_NAME: a name Windows cannot hold
inline constexpr std::uint32_t DirNotEmpty = 145;       // ERROR_DIR_NOT_EMPTY
inline constexpr std::uint32_t AlreadyExists = 183;     // ERROR_ALREADY_EXISTS: a folder that is there
inline constexpr std::uint32_t FilenameTooLong = 206;   // ERROR_FILENAME_EXCED_RANGE
inline constexpr std::uint32_t Directory = 267;         // ERROR_DIRECTORY: a file where a folder is meant
}  // namespace WindowsError

// GetLastError.
std::uint32_t LastError();
// SetLastError.
void LastErrorSet(std::uint32_t error);

}  // namespace platform
