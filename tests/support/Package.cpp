/*
 * Fills a scratch folder with what an install test needs: scripts, plain files, copies of host
 * files and programs with patched versions. The file writers all end in WriteWithFolders, which
 * makes the parent folder before writing. Host files are read through HostToWinPath, and
 * VersionedFile passes their bytes through PatchVersions on the way to File.
 */
#include "tests/support/Package.h"

#include <cstdint>

#include "foundation/FileOperations.h"

namespace {

// Gives "C:\a" for "C:\a\b.txt". A name without a backslash has an empty parent, for which
// WriteWithFolders makes no folder.
std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool WriteWithFolders(const std::string& path, const std::string& bytes)
{
    std::string parent = ParentOf(path);
    if (!parent.empty() && !CreatePath(parent.c_str()))
        return false;
    return WriteBytes(path, bytes);
}

// A host file's bytes, read through its drive Z: path so both builds reach it.
std::string HostBytes(const std::string& hostPath)
{
    std::string path = HostToWinPath(hostPath);
    // A missing file comes back as no bytes, which HostFile and VersionedFile take as failure, so
    // a fixture must not be empty.
    return FileMissing(path) ? std::string() : ReadBytes(path);
}

// "a.b.c.d" as the two double words of a version: a.b high, c.d low.
void VersionWords(const std::string& text, std::uint32_t& high, std::uint32_t& low)
{
    std::uint32_t parts[4] = {0, 0, 0, 0};
    int part = 0;
    for (char c : text) {
        if (c == '.') {
            // Stops at a fourth dot, before the index would pass the end of parts. Parts not given
            // stay 0.
            if (++part == 4)
                break;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    high = (parts[0] & 0xFFFF) << 16 | (parts[1] & 0xFFFF);
    low = (parts[2] & 0xFFFF) << 16 | (parts[3] & 0xFFFF);
}

// Stores the low byte first, whatever the byte order of the host. The caller makes sure that four
// bytes exist from at onwards.
void PutWord(std::string& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

bool TestPackage::Script(const std::string& text, const std::string& where)
{
    std::string path = where.empty() ? folder / "setup.ini" : folder / (where + "\\setup.ini");
    return WriteWithFolders(path, text);
}

bool TestPackage::ScriptLines(const std::string& text, const std::string& where)
{
    std::string crlf;
    for (char c : text) {
        // Expects bare "\n" line ends, since a "\r" already in the text is kept and a second one
        // added.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return Script(crlf, where);
}

bool TestPackage::File(const std::string& relative, const std::string& bytes)
{
    return WriteWithFolders(folder / relative, bytes);
}

bool TestPackage::Folder(const std::string& relative)
{
    return CreatePath((folder / relative).c_str());
}

bool TestPackage::HostFile(const std::string& relative, const std::string& hostPath)
{
    std::string bytes = HostBytes(hostPath);
    return !bytes.empty() && File(relative, bytes);
}

bool TestPackage::VersionedFile(const std::string& relative, const std::string& product, const std::string& file,
                                const std::string& tail)
{
    std::string bytes = HostBytes(TAVRIN_FIXTURE_VERSIONED);
    return !bytes.empty() && File(relative, PatchVersions(bytes, product, file) + tail);
}

std::string PatchVersions(const std::string& bytes, const std::string& product, const std::string& file)
{
    // VS_FIXEDFILEINFO: signature 0xFEEF04BD, structure version, file version
    // (high, low), product version (high, low), ...
    static const std::string signature("\xBD\x04\xEF\xFE", 4);
    size_t at = bytes.find(signature);
    // The last word patched lies at offsets 20 to 23 from the signature, so 24 bytes must be
    // there. Only the first signature found is used.
    if (at == std::string::npos || at + 24 > bytes.size())
        return bytes;
    std::string patched = bytes;
    std::uint32_t high, low;
    VersionWords(file, high, low);
    PutWord(patched, at + 8, high);
    PutWord(patched, at + 12, low);
    VersionWords(product, high, low);
    PutWord(patched, at + 16, high);
    PutWord(patched, at + 20, low);
    return patched;
}

std::string HostToWinPath(const std::string& hostPath)
{
    std::string win = "Z:";
    for (char c : hostPath)
        win += c == '/' ? '\\' : c;
    return win;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}
