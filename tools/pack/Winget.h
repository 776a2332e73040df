#pragma once

#include <string>

class CInstaller;

namespace pack {

// What the manifests say of the package, beyond what the script holds.
struct WingetSource {
    std::string id;        // Publisher.Name
    std::string url;       // where the zip is downloaded from
    std::string sha256;    // of the zip
    std::string version;   // the installation's DisplayVersion
    std::string publisher;
    std::string license;
};

// The three manifests of a winget repository (schema 1.10: version, default
// locale ja-JP, installer) for the zip of job's package, written into folder
// as ID.yaml, ID.locale.ja-JP.yaml and ID.installer.yaml. False, with the
// reason, when the package cannot have them.
bool WriteWingetManifests(CInstaller& job, const WingetSource& source, const std::string& folder,
                          std::string& error);

}  // namespace pack
