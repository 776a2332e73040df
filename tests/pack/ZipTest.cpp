/*
 * Builds a small package in scratch folders, runs the packer on it through RunPack, and judges the
 * result by exit code, by the files on disk and by host tools such as unzip, diff and sha256sum.
 * MakePackage lays out the input from kScript, and a test packs it as it is or first spoils it
 * with a link or a bad script section. The manifest test loads the three YAML files and holds them
 * against the schema's rules and the zip's own hash. A pack whose output is read later is under
 * ASSERT, so a failure ends the test there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <yaml-cpp/yaml.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/pack/PackRun.h"

// tavrin-pack zip: the same package gives the same bytes, the zip unpacks to
// the package, links and failed checks stop it, and the winget manifests keep
// the schema's rules.

namespace {

// Folders count too, and a failed stat for whatever reason reads as false.
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The manifest test expects TestApp back as ProductCode and テストアプリ 1.0 as DisplayName, so change
// them together. The text ends with a line break, which lets a test append a further section on a
// line of its own.
const char kScript[] =
    "[SETUP]\r\nTitle=テストアプリ 1.0\r\nText=テストのためのアプリです。\r\n"
    "[FOLDER]\r\nFolderName=App\r\n[LOCALFILES]\r\nSource=files\r\n"
    "[STARTMENU0]\r\nName=App\r\nFile=app.exe\r\n[UNINSTALL]\r\nName=TestApp\r\nDispText=テストアプリ 1.0\r\n";

// The package in folder, or in its sub-folder under.
void MakePackage(const HostFolder& folder, const std::string& under = "")
{
    // The prefix is joined as it stands and so needs its own slash: "pkg/" gives "pkg/setup.ini".
    folder.Write(under + "setup.ini", kScript);
    folder.Write(under + "setup.exe", "MZ the installer");
    folder.Write(under + "files/app.exe", "MZ the program");
    folder.Write(under + "files/data/readme.txt", "read me");
    folder.Write(under + "files/empty/", "");
}

}  // namespace

TEST(PackZip, TheSamePackageGivesTheSameBytesAndUnpacksToItself)
{
    // The package sits one level down, in pkg, so the zips and the unpacked copy can lie beside it
    // without becoming part of what is packed or compared.
    HostFolder work;
    MakePackage(work, "pkg/");
    const std::string package = work.Path() + "/pkg";

    ASSERT_EQ(RunPack({"zip", package, "-o", work.Path() + "/first.zip"}).exitCode, 0);
    // Other times and modes: the bytes stay the same.
    RunIn(".", "touch", {"-d", "2001-02-03", package + "/files/app.exe"});
    chmod((package + "/files/data/readme.txt").c_str(), 0600);
    ASSERT_EQ(RunPack({"zip", package, "-o", work.Path() + "/second.zip"}).exitCode, 0);
    // sha256sum prints the 64 hex digits and then the file name. The names differ here, so only
    // the digits are compared.
    const Ran first = RunIn(".", "sha256sum", {work.Path() + "/first.zip"});
    const Ran second = RunIn(".", "sha256sum", {work.Path() + "/second.zip"});
    EXPECT_EQ(first.out.substr(0, 64), second.out.substr(0, 64));

    chmod((package + "/files/data/readme.txt").c_str(), 0644);
    EXPECT_EQ(RunIn(work.Path(), "unzip", {"-q", "first.zip", "-d", "out"}).exitCode, 0);
    // diff -r gives 0 only when both trees hold the same names and contents; an entry on one side
    // alone, even an empty folder, gives 1. It does not compare times or modes.
    EXPECT_EQ(RunIn(".", "diff", {"-r", package, work.Path() + "/out"}).exitCode, 0);
}

TEST(PackZip, LinksAndCheckErrorsStopIt)
{
    HostFolder linked;
    MakePackage(linked);
    // The link leads out of the package: following it would pack the host's own /etc.
    linked.Link("files/outside", "/etc");
    EXPECT_EQ(RunPack({"zip", linked.Path(), "-o", linked.Path() + "/../linked.zip"}).exitCode, 1);
    EXPECT_FALSE(Exists(linked.Path() + "/../linked.zip"));

    HostFolder faulty;
    MakePackage(faulty);
    // The script differs from the one the other tests pack only by this misspelt section name.
    faulty.Write("setup.ini", std::string(kScript) + "[SETPU]\r\n");
    const std::string zip = faulty.Path() + "/faulty.zip";
    EXPECT_EQ(RunPack({"zip", faulty.Path(), "-o", zip}).exitCode, 1);
    EXPECT_FALSE(Exists(zip));
}

TEST(PackZip, WingetManifestsKeepTheSchemaRules)
{
    HostFolder package;
    MakePackage(package);
    // Zip and manifests go to a second scratch folder, so the package holds nothing but its input.
    HostFolder out;
    const std::string zip = out.Path() + "/app.zip", manifests = out.Path() + "/manifests";
    ASSERT_EQ(RunPack({"zip", package.Path(), "-o", zip, "--winget", manifests, "--id", "Example.TestApp", "--url",
                       "https://example.org/app.zip", "--version", "1.0", "--publisher", "Example"})
                  .exitCode,
              0);
    // The file names are the --id value plus a suffix for each kind. LoadFile throws when a file
    // is missing, which fails the test too.
    const YAML::Node version = YAML::LoadFile(manifests + "/Example.TestApp.yaml");
    const YAML::Node locale = YAML::LoadFile(manifests + "/Example.TestApp.locale.ja-JP.yaml");
    const YAML::Node installer = YAML::LoadFile(manifests + "/Example.TestApp.installer.yaml");

    // Every manifest: identifier, version and schema version as the schema's patterns have them.
    const std::regex identifier(R"(^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$)");
    // Spaces and dots are allowed here, so "1.0" matches; an empty version does not.
    const std::regex packageVersion(R"(^[^\\/:\*\?"<>\|\x01-\x1f]+$)");
    for (const YAML::Node* manifest : {&version, &locale, &installer}) {
        // The pattern wants two to eight parts split by dots, each of 1 to 32 characters.
        // "Example.TestApp" is the shortest form: one part, then the repeated group once.
        EXPECT_TRUE(std::regex_match((*manifest)["PackageIdentifier"].as<std::string>(), identifier));
        EXPECT_TRUE(std::regex_match((*manifest)["PackageVersion"].as<std::string>(), packageVersion));
        EXPECT_EQ((*manifest)["ManifestVersion"].as<std::string>(), "1.10.0");
    }
    EXPECT_EQ(version["ManifestType"].as<std::string>(), "version");
    EXPECT_EQ(version["DefaultLocale"].as<std::string>(), "ja-JP");

    EXPECT_EQ(locale["ManifestType"].as<std::string>(), "defaultLocale");
    EXPECT_EQ(locale["PackageLocale"].as<std::string>(), "ja-JP");
    // Required, with the schema's lengths.
    for (const auto& [field, least, most] : std::vector<std::tuple<const char*, std::size_t, std::size_t>>{
             {"Publisher", 2, 256}, {"PackageName", 2, 256}, {"License", 3, 512}, {"ShortDescription", 3, 256}}) {
        // A missing key gives a node that tests false, and as() on it would throw, so the loop
        // must stop here.
        ASSERT_TRUE(locale[field]) << field;
        // The schema counts characters but size() counts bytes. A UTF-8 character takes at most
        // four, so a limit of 256 becomes 1024 below.
        const std::size_t length = locale[field].as<std::string>().size();
        EXPECT_TRUE(length >= least && length <= most * 4) << field;  // UTF-8 bytes
    }

    EXPECT_EQ(installer["ManifestType"].as<std::string>(), "installer");
    EXPECT_EQ(installer["InstallerType"].as<std::string>(), "zip");
    EXPECT_EQ(installer["NestedInstallerType"].as<std::string>(), "exe");
    // The path is relative to the root of the zip, where MakePackage's setup.exe ends up.
    EXPECT_EQ(installer["NestedInstallerFiles"][0]["RelativeFilePath"].as<std::string>(), "setup.exe");
    EXPECT_EQ(installer["UpgradeBehavior"].as<std::string>(), "uninstallPrevious");
    const std::set<std::string> scopes = {"user", "machine"}, elevations = {"requireElevation", "elevationRequired",
                                                                            "elevatesSelf", "elevationProhibited"};
    EXPECT_EQ(scopes.count(installer["Scope"].as<std::string>()), 1u);
    EXPECT_EQ(elevations.count(installer["ElevationRequirement"].as<std::string>()), 1u);
    const YAML::Node switches = installer["InstallerSwitches"];
    EXPECT_EQ(switches["Silent"].as<std::string>(), "/silent");
    EXPECT_EQ(switches["SilentWithProgress"].as<std::string>(), "/passive");
    // winget puts the real path in place of the marker, so the marker must be there; the switch
    // text around it is left open.
    EXPECT_NE(switches["InstallLocation"].as<std::string>().find("<INSTALLPATH>"), std::string::npos);
    EXPECT_NE(switches["Log"].as<std::string>().find("<LOGPATH>"), std::string::npos);
    // Both loops below fill this set, so a code may appear once across the success codes and the
    // expected return codes together.
    std::set<int> codes;
    for (const YAML::Node& code : installer["InstallerSuccessCodes"]) {
        // Zero already means success and is not to be listed.
        EXPECT_NE(code.as<int>(), 0);
        EXPECT_TRUE(codes.insert(code.as<int>()).second);
    }
    // This has to come before the next loop, which adds the other return codes to the same set.
    EXPECT_EQ(codes, (std::set<int>{3010, 1641}));
    const std::set<std::string> responses = {"cancelledByUser", "contactSupport", "installInProgress",
                                             "invalidParameter"};
    for (const YAML::Node& expected : installer["ExpectedReturnCodes"]) {
        EXPECT_EQ(responses.count(expected["ReturnResponse"].as<std::string>()), 1u);
        // The success codes are still in the set, so 3010 listed here as well would fail.
        EXPECT_TRUE(codes.insert(expected["InstallerReturnCode"].as<int>()).second) << "a code given twice";
    }
    const YAML::Node entry = installer["AppsAndFeaturesEntries"][0];
    // This is Name from the script's [UNINSTALL] section.
    EXPECT_EQ(entry["ProductCode"].as<std::string>(), "TestApp");
    EXPECT_EQ(entry["DisplayVersion"].as<std::string>(), "1.0");
    // The script names no publisher; the value comes from --publisher.
    EXPECT_EQ(entry["Publisher"].as<std::string>(), "Example");
    EXPECT_EQ(entry["DisplayName"].as<std::string>(), u8"テストアプリ 1.0");
    const YAML::Node only = installer["Installers"][0];
    EXPECT_EQ(only["Architecture"].as<std::string>(), "x64");
    EXPECT_TRUE(std::regex_match(only["InstallerUrl"].as<std::string>(), std::regex("^([Hh][Tt][Tt][Pp][Ss]?)://.+$")));
    const std::string sha = only["InstallerSha256"].as<std::string>();
    ASSERT_TRUE(std::regex_match(sha, std::regex("^[A-Fa-f0-9]{64}$")));
    // The hash is taken from the finished zip, so a manifest hash made before the last byte was
    // written would not match.
    std::string expectedSha = RunIn(".", "sha256sum", {zip}).out.substr(0, 64);
    // sha256sum prints small letters and the manifest is expected in capitals. The pattern above
    // takes either, the comparison below does not.
    for (char& c : expectedSha)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(sha, expectedSha);
}
