#pragma once

#include <string>
#include <vector>

// A reproducible zip of a host folder: entries sorted by name, every time
// and attribute fixed, so the same tree gives the same bytes.
namespace pack {

// The folder's entries as zip names ("dir/", "dir/file"), sorted; skip is a
// host path left out (the zip itself, the manifests' folder). False, with the
// reason, when the tree holds a link or something that is neither file nor
// folder.
bool ListTree(const std::string& folder, const std::vector<std::string>& skip, std::vector<std::string>& names,
              std::string& error);
bool WriteZip(const std::string& folder, const std::vector<std::string>& names, const std::string& zipPath,
              std::string& error);
// The file's SHA-256 in capital hexadecimal; empty when it cannot be read.
std::string FileSha256(const std::string& path);

}  // namespace pack
