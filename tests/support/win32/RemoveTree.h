#pragma once

#include <string>

// Removes a folder and everything in it, read-only files included (the W API,
// so any name is reached).
void RemoveTree(const std::wstring& folder);
