#include "foundation/FileOperations.h"

#include <cstdint>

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

// Takes the first backslash-separated component off rest (double-byte aware)
// and appends "\" and it to root; nothing is taken when rest is empty.
void MoveComponent(FString& rest, FString& root)
{
    if (rest.Length() == 0)
        return;
    FString component(rest.Text());
    int at = rest.Find('\\');
    if (at >= 0) {
        component.KeepBefore(at);
        rest.KeepAfter(at);
    } else {
        rest.Assign("");
    }
    root.Append("\\");
    root.Append(component.Text());
}

}  // namespace

bool CopyFileTo(const char* source, const char* destination, bool overwrite)
{
    return source != nullptr && destination != nullptr &&
           platform::FileCopy(source, destination, !overwrite);
}

NewFileCopy CopyNewFile(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr)
        return NewFileCopy::Failed;
    if (platform::FileCopy(source, destination, true))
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
    bool exists = SetCurrentDir(path);
    SetCurrentDir(remembered.Text());
    return exists;
}

void SplitCreateRoot(const char* path, FString& root, FString& rest)
{
    rest.Assign(path);
    root.Assign("");
    if (rest.GetAt(0) == '\\' && rest.GetAt(1) == '\\') {
        // "\\server\share\dir": the server and the share cannot be created.
        rest.KeepAfter(1);
        root.Assign("\\");
        MoveComponent(rest, root);
        MoveComponent(rest, root);
    } else if (rest.GetCharAt(1) == ':' && rest.GetCharAt(2) == '\\' && rest.CharType(0) != CT_LEAD) {
        root.Assign(rest.Text());
        root.KeepBefore(2);
        rest.KeepAfter(2);
    }
}

bool CreatePath(const char* path)
{
    if (path == nullptr)
        return false;
    FString prefix, rest;
    SplitCreateRoot(path, prefix, rest);
    if (rest.LastChar() == '\\')
        rest.DeleteLast();
    if (rest.Length() == 0)
        return true;
    for (;;) {
        FString component(rest.Text());
        int at = rest.Find('\\');
        bool last = at <= 0;
        if (!last) {
            component.KeepBefore(at);
            rest.KeepAfter(at);
        }
        prefix.Append("\\");
        prefix.Append(component.Text());
        if (!platform::FolderCreate(prefix.Text()) && !DirExists(prefix.Text()))
            return false;
        if (last)
            return true;
    }
}

bool RemoveFolder(const char* path)
{
    return platform::FolderRemove(path);
}
