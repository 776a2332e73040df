#pragma once

#include <string>

// The machine tavrin-pack looks at, and its texts at the terminal.
namespace pack {

// Points the process at a machine: with useGiven, the one tavrin would install
// onto (TAVRIN_PREFIX, else the user's own) when it exists, so that plan reads
// what an installation would find there; else a fresh machine of the tool's
// own in a temporary folder, removed again by ReleaseMachine. The tool never
// writes to either.
bool SelectMachine(bool useGiven, std::string& error);
void ReleaseMachine();

// The Windows path (CP932) of a host folder, with a trailing backslash.
bool HostFolderToWindows(const std::string& host, std::string& windows);

// A CP932 text in UTF-8; bytes that are not CP932 show as U+FFFD.
std::string Utf8(const std::string& cp932);
// A UTF-8 text in CP932; false when it has no CP932 form.
bool Cp932(const std::string& utf8, std::string& cp932);

}  // namespace pack
