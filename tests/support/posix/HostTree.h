#pragma once

#include <string>

// Removes a host folder and everything in it.
void RemoveHostTree(const std::string& host);
