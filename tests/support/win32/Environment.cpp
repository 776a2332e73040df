/*
 * Sets an environment variable for a scope through the Win32 calls; a scratch path is already in
 * Windows form and is only joined.
 */
#include "tests/support/Environment.h"

#include <windows.h>

#include <vector>

#include "tests/support/Scratch.h"

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name(name)
{
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size > 0) {
        std::vector<char> old(size);
        // The size asked for counts the terminating zero, but a successful read returns the length
        // without it, hence the strict comparison.
        if (GetEnvironmentVariableA(name, old.data(), size) < size) {
            hadValue = true;
            previous = old.data();
        }
    }
    SetEnvironmentVariableA(name, value.c_str());
}

EnvironmentSetting::~EnvironmentSetting()
{
    // A null value deletes the variable.
    SetEnvironmentVariableA(name.c_str(), hadValue ? previous.c_str() : nullptr);
}

std::string SettingPathOf(const ScratchDir& folder, const std::string& name)
{
    return folder / name;
}
