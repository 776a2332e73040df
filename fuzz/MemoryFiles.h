#pragma once

#include <string>

// The file primitives of the platform layer over files held in this process's
// memory, for the fuzz targets whose code reads and writes files: no disk per
// input. Paths are compared as given.
namespace memory_files {

void Put(const std::string& path, const std::string& bytes);
// False when there is no such file.
bool Get(const std::string& path, std::string& bytes);
void Clear();

}  // namespace memory_files
