#pragma once

#include "foundation/FString.h"

// What a folder the installer is about to write into turns out to be.
enum class TargetFolderState {
    Usable,
    Refused,      // a component is empty or made only of dots and blanks
    ThroughLink,  // an existing folder on the way is a link or junction
};

// Judges folder as Windows resolves it (trailing blanks and dots of each
// component dropped). The folders up to and including trustedRoot, a machine
// folder such as the programs folder, are the system's own and not looked at;
// with a null or empty trustedRoot, or one folder is not below, every folder
// after the drive or network share is. For ThroughLink, link names the first
// link met (resolved form); otherwise it is left as it was.
TargetFolderState JudgeTargetFolder(const char* folder, const char* trustedRoot, FString& link);
