#pragma once

#include <string>

// One environment variable of the test process set for a scope and put back
// as it was afterwards, in both builds (the Windows build sets the system's
// environment, which the Windows layer reads).
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const std::string& value);
    ~EnvironmentSetting();
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    std::string name;
    std::string previous;
    bool hadValue = false;
};

// A file in the scratch folder as a setting names it: the host's path on the
// stand-in machine, the Windows path under Windows.
class ScratchDir;
std::string SettingPathOf(const ScratchDir& folder, const std::string& name);
