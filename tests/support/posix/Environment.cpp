/*
 * Sets an environment variable for a scope with the POSIX calls, and gives scratch files their
 * host paths.
 */
#include "tests/support/Environment.h"

#include <cstdlib>

#include "platform/posix/paths/HostPath.h"
#include "tests/support/Scratch.h"

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name(name)
{
    if (const char* old = std::getenv(name)) {
        hadValue = true;
        // Copied at once, since setenv may invalidate the pointer from getenv.
        previous = old;
    }
    setenv(name, value.c_str(), 1);
}

EnvironmentSetting::~EnvironmentSetting()
{
    // A variable that was set but empty becomes empty again, not unset.
    if (hadValue)
        setenv(name.c_str(), previous.c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::string SettingPathOf(const ScratchDir& folder, const std::string& name)
{
    std::string host;
    return platform::posix::ToHostPath((folder / name).c_str(), host) ? host : "";
}
