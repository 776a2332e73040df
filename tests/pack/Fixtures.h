#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/pack/PackRun.h"

// The fixture packages: a clean package changed in one place per rule of the check.

struct Fixture {
    const char* name;
    std::string script;
    std::map<std::string, std::string> files;  // relative path ('/') -> bytes; a path ending in '/' is a folder
    std::vector<std::pair<std::string, std::string>> links;  // relative path -> target
    const char* code;  // what the check finds
    int line;
    bool error;
};

std::vector<Fixture> Fixtures();
// Lays the fixture out in folder; gives its path.
std::string MakePackage(const HostFolder& folder, const Fixture& fixture);
