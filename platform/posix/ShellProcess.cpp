#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/LastError.h"
#include "platform/Shell.h"
#include "platform/posix/base/Failure.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/process/Process.h"

namespace platform {

bool ProcessRun(const char* commandLine, bool wait, int /*showCommand: no windows here*/,
                std::uint32_t& exitCode)
{
    posix::ProgramLaunch launch;
    if (!posix::ProgramResolve(commandLine, launch))
        return false;  // ProgramResolve has said why
    return posix::ProgramSpawn(launch, commandLine, wait, exitCode) ||
           posix::FailedHost("ProcessRun", commandLine);
}

// A control on the stand-in machine is a host shared library exporting the
// self-registration entry points as extern "C" functions returning a 32-bit HRESULT.

bool ControlEntryCall(const char* path, const char* entryPoint, std::int32_t& result)
{
    std::string host;
    struct stat st;
    if (entryPoint == nullptr)
        return posix::Failed("ControlEntryCall", path, WindowsError::InvalidParameter);
    // LoadLibrary's codes: a file that is not there or no library at all.
    if (!posix::ToHostPath(path, host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return posix::Failed("ControlEntryCall", path, WindowsError::ModuleNotFound);
    void* library = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return posix::Failed("ControlEntryCall", path, WindowsError::BadExeFormat);
    bool called = false;
    using EntryPoint = std::int32_t (*)();
    if (auto entry = reinterpret_cast<EntryPoint>(dlsym(library, entryPoint))) {
        result = entry();
        called = true;
    }
    dlclose(library);
    return called || posix::Failed("ControlEntryCall", path, WindowsError::ProcNotFound);
}

}  // namespace platform
