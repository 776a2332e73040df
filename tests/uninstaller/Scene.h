#pragma once

#include <string>

// Scene-setting that differs between the stand-in machine and Windows (Wine).

// Holds a file in use as a running program holds its image: it can be read
// but not deleted or replaced until released.
bool HoldInUse(const std::string& path);
void ReleaseInUse(const std::string& path);

// Restarts the machine, carrying out the moves and deletions scheduled for the
// next start. False where the test run cannot restart its machine (Wine).
bool RestartMachine();

// Makes link a link to the folder target. False where the machine cannot make
// one: Wine 8 neither creates symbolic links (CreateSymbolicLinkW succeeds
// without effect) nor junctions (FSCTL_SET_REPARSE_POINT is not supported).
bool MakeFolderLink(const std::string& link, const std::string& target);
