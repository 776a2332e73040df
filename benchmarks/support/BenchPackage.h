#pragma once

#include <string>

// What the job benchmarks share: one fresh stand-in machine for the whole
// program, and generated packages of n files on its drive C:.

// The machine's drive C: as a host folder; the machine is made, and
// TAVRIN_PREFIX set to it, on the first call, and removed at exit.
std::string BenchDriveC();

bool WriteHostFile(const std::string& path, const std::string& bytes);

// The package of n files (sizes 1 to 16 KiB in 100 folders under local\,
// the same bytes every run) as C:\bench\pkg<n> with the given setup.ini;
// its host folder through hostPackage. A package made already is kept.
bool MakeBenchPackage(int files, const std::string& setupIni, std::string& winPackage,
                      std::string& hostPackage);

// A program of this build folder by its path inside it (ui/console/tavrin),
// or the value of the environment variable named override when it is set.
std::string BuildProgram(const char* override, const char* pathInBuild);
