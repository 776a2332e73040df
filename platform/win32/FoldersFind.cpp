/*
 * Runs a folder search over the wide Windows calls and copies each result into a FindEntry with a
 * CP932 name and UTC time. FolderFindFirst fills the first entry and returns a handle,
 * FolderFindNext fills the following ones, and FolderFindClose must end the search to free it.
 */
#include "platform/Folders.h"

#include <windows.h>

#include "platform/win32/Encoding.h"
#include "platform/win32/Failure.h"

namespace platform {

// Made only once a search has started, so search holds a valid system handle until
// FolderFindClose.
struct FindHandle {
    HANDLE search;
};

namespace {

// The entry as FindFirstFileA gives it, a character without a CP932 form read
// as '?', but without best fit: the yen sign must not become a backslash.
void FillEntry(const WIN32_FIND_DATAW& data, FindEntry& entry)
{
    entry.name.clear();
    int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, data.cFileName, -1, nullptr, 0, "?", nullptr);
    // The size counts the terminator: "a.txt" gives 6 and is cut to 5. A size of 1 or less leaves
    // the name empty.
    if (size > 1) {
        entry.name.resize(size);
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, data.cFileName, -1, entry.name.data(), size, "?", nullptr);
        entry.name.resize(size - 1);
    }
    entry.attributes = data.dwFileAttributes;
    entry.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // Zeroed first, so a time that cannot be converted gives zeros instead of leftover data.
    SYSTEMTIME utc{};
    FileTimeToSystemTime(&data.ftLastWriteTime, &utc);
    entry.year = utc.wYear;
    entry.month = utc.wMonth;
    entry.day = utc.wDay;
    entry.hour = utc.wHour;
    entry.minute = utc.wMinute;
    entry.second = utc.wSecond;
    // Only the low 32 bits are kept: a file of 4 GiB plus 10 bytes shows 10.
    entry.sizeLow = data.nFileSizeLow;
}

}  // namespace

FindHandle* FolderFindFirst(const char* pattern, FindEntry& entry)
{
    std::wstring wide;
    if (pattern == nullptr || *pattern == '\0') {
        win32::FailedWith("FolderFindFirst", pattern, ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    if (!win32::ToWide(pattern, wide)) {
        win32::FailedWith("FolderFindFirst", pattern, ERROR_INVALID_NAME);
        return nullptr;
    }
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(wide.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        win32::Failed("FolderFindFirst", pattern);
        return nullptr;
    }
    FillEntry(data, entry);
    return new FindHandle{search};
}

bool FolderFindNext(FindHandle* search, FindEntry& entry)
{
    WIN32_FIND_DATAW data;
    if (search == nullptr)
        return win32::FailedWith("FolderFindNext", nullptr, ERROR_INVALID_HANDLE);
    if (!FindNextFileW(search->search, &data)) {
        // The last error stays ERROR_NO_MORE_FILES, which lets a caller tell the end from a
        // failure.
        if (GetLastError() == ERROR_NO_MORE_FILES)
            return false;  // the end of a search is no failure worth a trace
        return win32::Failed("FolderFindNext", nullptr);
    }
    FillEntry(data, entry);
    return true;
}

void FolderFindClose(FindHandle* search)
{
    if (search == nullptr)
        return;
    ::FindClose(search->search);
    delete search;
}

}  // namespace platform
