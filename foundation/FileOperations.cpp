#include "foundation/FileOperations.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ParsedPath.h"

#include "platform/Folders.h"
#include "platform/LastError.h"
#include "platform/Version.h"

namespace {

// The buffer GetCurrentDirectoryA is given, terminator included.
constexpr int kCurrentDirBuffer = 260;

void FormatVersion(FString& target, uint32_t high, uint32_t low)
{
    target.Format("%d.%d.%d.%d", static_cast<int>(high >> 16), static_cast<int>(high & 0xFFFF),
                  static_cast<int>(low >> 16), static_cast<int>(low & 0xFFFF));
}

}  // namespace

bool CopyFileTo(const char* source, const char* destination, bool overwrite)
{
    return source != nullptr && destination != nullptr &&
           platform::FileCopy(source, destination,
                              overwrite ? platform::ExistingTarget::Replace : platform::ExistingTarget::Keep);
}

NewFileCopy CopyNewFile(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr)
        return NewFileCopy::Failed;
    if (platform::FileCopy(source, destination, platform::ExistingTarget::Keep))
        return NewFileCopy::Copied;
    const uint32_t error = platform::LastError();
    return error == platform::WindowsError::FileExists || error == platform::WindowsError::AlreadyExists
               ? NewFileCopy::TargetExists
               : NewFileCopy::Failed;
}

bool GetFileVersion(const char* path, FString& productVersion, FString& fileVersion)
{
    uint32_t productHigh, productLow, fileHigh, fileLow;
    if (path == nullptr ||
        !platform::FileVersionRead(path, productHigh, productLow, fileHigh, fileLow))
        return false;
    FormatVersion(productVersion, productHigh, productLow);
    FormatVersion(fileVersion, fileHigh, fileLow);
    return true;
}

bool GetFileCompanyName(const char* path, FString& name)
{
    std::string text;
    if (path == nullptr || !platform::FileVersionText(path, "CompanyName", text))
        return false;
    name.Assign(text.c_str());
    return true;
}

bool GetCurrentDir(FString& folder)
{
    std::string current;
    if (!platform::CurrentFolderGet(current) || current.empty() ||
        current.size() >= static_cast<size_t>(kCurrentDirBuffer))
        return false;
    folder.Assign(current.c_str());
    return true;
}

bool SetCurrentDir(const char* path)
{
    return path != nullptr && platform::CurrentFolderSet(path);
}

bool DirExists(const char* path)
{
    FString remembered;
    if (!GetCurrentDir(remembered)) {
        // Without a folder to return to, ask the attributes instead of moving.
        uint32_t attributes = path == nullptr ? platform::AttrInvalid : platform::FileAttributesGet(path);
        return attributes != platform::AttrInvalid && (attributes & platform::AttrDirectory) != 0;
    }
    // A folder that cannot be made current leaves the current one as it was.
    if (!SetCurrentDir(path))
        return false;
    SetCurrentDir(remembered.Text());
    return true;
}

namespace {

// How many bytes of a path CreatePath never creates: a drive ("C:" before its
// root's backslash) or a network path's server and share; else nothing.
std::size_t CreateRootLength(const ParsedPath& parsed, const char* path)
{
    if (parsed.GetKind() == ParsedPath::Kind::Network ||
        (parsed.GetKind() == ParsedPath::Kind::Drive && IsPathSeparator(static_cast<unsigned char>(path[2]))))
        return parsed.RootLength();
    return 0;
}

}  // namespace

void SplitCreateRoot(const char* path, FString& root, FString& rest)
{
    const std::string text(path != nullptr ? path : "");
    const std::size_t length = CreateRootLength(ParsedPath(text.c_str()), text.c_str());
    root.Assign(text.substr(0, length).c_str());
    std::size_t after = length;
    if (length > 0 && after < text.size())
        ++after;  // the root's own separator
    rest.Assign(text.substr(after).c_str());
}

bool CreatePath(const char* path)
{
    if (path == nullptr)
        return false;
    const ParsedPath parsed(path);
    if (parsed.GetKind() == ParsedPath::Kind::DriveRelative || parsed.GetKind() == ParsedPath::Kind::Device)
        return false;
    const std::vector<ParsedPath::Component>& components = parsed.Components();
    // Without a drive or network root, from the root of the current drive.
    std::string prefix(path, CreateRootLength(parsed, path));
    // A full path written plainly is tried whole first: a folder whose parent
    // is there (a walk making its folders one below the other) then takes one
    // call, and one that is there two.
    bool wholeTried = false;
    std::uint32_t wholeWhy = 0;
    if (parsed.IsFull() && parsed.Resolves() && !parsed.HasDoubledSeparator() && !components.empty()) {
        std::string whole = prefix;
        for (const ParsedPath::Component& component : components)
            whole.append("\\").append(component.written);
        if (platform::FolderCreate(whole.c_str()))
            return true;
        wholeWhy = platform::LastError();
        if (DirExists(whole.c_str()))
            return true;
        wholeTried = true;
    }
    bool madeAbove = false;
    for (std::size_t i = 0; i < components.size(); ++i) {
        prefix += '\\';
        prefix += components[i].written;
        // With every folder above there before, the last one fails as the
        // whole path did.
        if (wholeTried && !madeAbove && i + 1 == components.size()) {
            platform::LastErrorSet(wholeWhy);
            return false;
        }
        if (platform::FolderCreate(prefix.c_str())) {
            madeAbove = true;
            continue;
        }
        const std::uint32_t why = platform::LastError();  // kept for the caller's message
        if (!DirExists(prefix.c_str())) {
            platform::LastErrorSet(why);
            return false;
        }
    }
    return true;
}

bool RemoveFolder(const char* path)
{
    return platform::FolderRemove(path);
}
