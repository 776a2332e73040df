/*
 * Lists a package folder, packs the listed names into a zip, and computes a file's SHA-256.
 * ListTree's names are relative to the folder, with a trailing slash marking folders, and WriteZip
 * relies on that mark and on the same folder being passed. Sorted names, fixed times and fixed
 * modes keep the zip independent of reading order and of the files' own dates and permissions.
 */
#include "tools/pack/Zip.h"

#include <sys/stat.h>

#include <zip.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>

namespace pack {
namespace {

// 1980-01-01 00:00:00, the earliest time a zip entry can hold.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// Unix modes in the high half (unzip then reads the names as the UTF-8 they
// are flagged as, which it does not for entries made on DOS), the folder
// attribute in the low one.
constexpr zip_uint32_t kFolderAttribute = (040755u << 16) | 0x10;  // drwxr-xr-x, FILE_ATTRIBUTE_DIRECTORY
constexpr zip_uint32_t kFileAttribute = 0100644u << 16;            // -rw-r--r--

// Appends to names in reading order, a folder ahead of its contents; ListTree sorts afterwards. On
// failure names may be partly filled.
bool Walk(const std::string& root, const std::string& relative, const std::vector<std::string>& skip,
          std::vector<std::string>& names, std::string& error)
{
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        error = "cannot read the folder " + folder;
        return false;
    }
    // The entries are collected and the folder closed before descending, so only one folder is
    // open at a time however deep the tree.
    std::vector<std::string> entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : entries) {
        const std::string path = folder + "/" + name, inZip = relative.empty() ? name : relative + "/" + name;
        // Paths are compared as text, so a skipped one must be spelled as built here: with root
        // "pkg", "pkg/a.zip" matches but "./pkg/a.zip" does not. Skipping a folder leaves out all
        // it holds.
        if (std::find(skip.begin(), skip.end(), path) != skip.end())
            continue;
        struct stat st;
        // lstat looks at the entry itself; stat would follow a link and the test below would never
        // see one.
        if (lstat(path.c_str(), &st) != 0) {
            error = "cannot read " + path;
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            error = "the package holds a link, which a zip cannot carry safely: " + path;
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            // Folders get an entry of their own, so empty ones survive packing.
            names.push_back(inZip + "/");
            if (!Walk(root, inZip, skip, names, error))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            names.push_back(inZip);
        } else {
            error = "neither a file nor a folder: " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ListTree(const std::string& folder, const std::vector<std::string>& skip, std::vector<std::string>& names,
              std::string& error)
{
    names.clear();
    if (!Walk(folder, "", skip, names, error))
        return false;
    std::sort(names.begin(), names.end());
    return true;
}

bool WriteZip(const std::string& folder, const std::vector<std::string>& names, const std::string& zipPath,
              std::string& error)
{
    // Written beside the target and renamed at the end, so a failed run leaves an existing zip as
    // it was.
    const std::string temporary = zipPath + ".tmp";
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        error = "cannot write " + zipPath;
        return false;
    }
    for (const std::string& name : names) {
        // back() requires a name that is not empty, which ListTree's names meet.
        const bool isFolder = name.back() == '/';
        zip_int64_t index;
        if (isFolder) {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source only refers to the file; libzip reads it in zip_close, so the files must
            // stay in place until then.
            zip_source_t* source = zip_source_file(archive, (folder + "/" + name).c_str(), 0, -1);  // the whole file
            index = source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // A successful zip_file_add takes over the source; after a failed one it is still ours
            // to free.
            if (index < 0 && source != nullptr)
                zip_source_free(source);
        }
        if (index < 0 || zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             isFolder ? kFolderAttribute : kFileAttribute) != 0 ||
            (!isFolder && zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0)) {
            // The message belongs to the archive, so it is taken before zip_discard frees that.
            error = "cannot add " + name + ": " + zip_strerror(archive);
            zip_discard(archive);
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The data is compressed and written here, so read errors and a full disk show up now. A
    // failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        error = "cannot write " + zipPath + ": " + zip_strerror(archive);
        zip_discard(archive);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), zipPath.c_str()) != 0) {
        error = "cannot write " + zipPath;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Reads in pieces of 64 KiB, so the size of the file does not matter for memory. Returns empty
// text if the file cannot be opened, otherwise 64 uppercase hex digits.
std::string FileSha256(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    sha256_ctx context;
    sha256_init(&context);
    unsigned char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        sha256_update(&context, n, buffer);
    std::fclose(file);
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : digest) {
        // High half first: the byte 0x3C becomes "3", then "C".
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace pack
