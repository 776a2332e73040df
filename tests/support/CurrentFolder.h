#pragma once

#include <string>

#include "platform/Folders.h"

// Makes a folder current for the life of the object (a program starts in its
// package folder).
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        platform::CurrentFolderGet(previous);
        platform::CurrentFolderSet(folder.c_str());
    }
    ~CurrentFolder() { platform::CurrentFolderSet(previous.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous;
};
