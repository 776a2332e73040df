#pragma once

#include <cstdint>

// Why the calling thread's last failed primitive failed, as a Windows error
// value (GetLastError). Both builds set it: Windows itself (the Windows layer
// sets it for the calls that report an HRESULT or fail before the system is
// asked), and the stand-in machine from the host's errno and its own
// refusals (a read-only or in-use file). Every primitive of the seam that can
// fail sets it when it fails (the registry's, which return their code, need
// not); one that succeeds may leave it as it was, as Windows calls do, so
// read it only right after a failure.
namespace platform {

// The values the stand-in machine gives (winerror.h).
namespace WindowsError {
inline constexpr std::uint32_t Success = 0;             // ERROR_SUCCESS
inline constexpr std::uint32_t FileNotFound = 2;        // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t PathNotFound = 3;        // ERROR_PATH_NOT_FOUND: a folder on the way is missing
inline constexpr std::uint32_t TooManyOpenFiles = 4;    // ERROR_TOO_MANY_OPEN_FILES
inline constexpr std::uint32_t AccessDenied = 5;        // ERROR_ACCESS_DENIED: read-only, a folder, no permission
inline constexpr std::uint32_t InvalidHandle = 6;       // ERROR_INVALID_HANDLE
inline constexpr std::uint32_t NotEnoughMemory = 8;     // ERROR_NOT_ENOUGH_MEMORY
inline constexpr std::uint32_t BadFormat = 11;          // ERROR_BAD_FORMAT: a file that is not what it should be
inline constexpr std::uint32_t NoMoreFiles = 18;        // ERROR_NO_MORE_FILES: a folder search has ended
inline constexpr std::uint32_t WriteFault = 29;         // ERROR_WRITE_FAULT: the device failed a write
inline constexpr std::uint32_t GenFailure = 31;         // ERROR_GEN_FAILURE: any other host failure
inline constexpr std::uint32_t SharingViolation = 32;   // ERROR_SHARING_VIOLATION: the file is in use
inline constexpr std::uint32_t NotSupported = 50;       // ERROR_NOT_SUPPORTED
inline constexpr std::uint32_t FileExists = 80;         // ERROR_FILE_EXISTS
inline constexpr std::uint32_t InvalidParameter = 87;   // ERROR_INVALID_PARAMETER
inline constexpr std::uint32_t CallNotImplemented = 120;  // ERROR_CALL_NOT_IMPLEMENTED: not on this system
inline constexpr std::uint32_t DiskFull = 112;          // ERROR_DISK_FULL
inline constexpr std::uint32_t InsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER
inline constexpr std::uint32_t InvalidName = 123;       // ERROR_INVALID_NAME: a name Windows cannot hold
inline constexpr std::uint32_t ModuleNotFound = 126;    // ERROR_MOD_NOT_FOUND: a library that cannot be loaded
inline constexpr std::uint32_t ProcNotFound = 127;      // ERROR_PROC_NOT_FOUND: no such entry point
inline constexpr std::uint32_t DirNotEmpty = 145;       // ERROR_DIR_NOT_EMPTY
inline constexpr std::uint32_t AlreadyExists = 183;     // ERROR_ALREADY_EXISTS: a folder that is there
inline constexpr std::uint32_t BadExeFormat = 193;      // ERROR_BAD_EXE_FORMAT: nothing the system can run
inline constexpr std::uint32_t FilenameTooLong = 206;   // ERROR_FILENAME_EXCED_RANGE
inline constexpr std::uint32_t Directory = 267;         // ERROR_DIRECTORY: a file where a folder is meant
inline constexpr std::uint32_t NoUnicodeTranslation = 1113;  // ERROR_NO_UNICODE_TRANSLATION: no CP932 form
inline constexpr std::uint32_t NoAssociation = 1155;    // ERROR_NO_ASSOCIATION: no program opens the document
inline constexpr std::uint32_t NotAllAssigned = 1300;   // ERROR_NOT_ALL_ASSIGNED: a privilege the token lacks
inline constexpr std::uint32_t NoSuchPrivilege = 1313;  // ERROR_NO_SUCH_PRIVILEGE
inline constexpr std::uint32_t PrivilegeNotHeld = 1314;  // ERROR_PRIVILEGE_NOT_HELD
inline constexpr std::uint32_t ResourceDataNotFound = 1812;  // ERROR_RESOURCE_DATA_NOT_FOUND: no version resource
}  // namespace WindowsError

// GetLastError.
std::uint32_t LastError();
// SetLastError.
void LastErrorSet(std::uint32_t error);

}  // namespace platform
