#pragma once

#include <string>
#include <string_view>

// The host folders this thread is making files in or copying files from,
// each with an inotify watch, so the folder's names (indexed by their folded
// form, for lookups that ignore case) are kept current by the watch instead of
// a stat of the folder per file, and a name the index does not hold is known
// missing without a look: an entry made, moved or removed by anyone is told by
// the next look (the first of a primitive's call, base/CallScope.h), and a
// folder removed or moved away is dropped. The folder is held open, so its
// entries are opened relative to it without walking its whole path again, and
// it is listed through that descriptor only when a name is first asked for
// (a folder only read from never is); since a held folder's removal is not
// told by its watch,
// an answer from its names is first checked by its link count (an fstat,
// KeptFolderAlive). The eight folders used last
// are kept; the walk of a tree keeps its current folder and those above it.
// A folder above a kept one that is renamed on the host leaves the kept
// folder behind, its names and descriptor those of the folder where it went;
// the machine itself renames no folders.
namespace platform::posix {

// Whether this thread keeps folder (a host path, as built from the Windows
// path), after taking in what changed since the last look. With keep, a
// folder not kept yet is watched and listed.
bool KeptFolderUse(std::string_view folder, bool keep);
// The on-disk name in a kept folder that equals name ignoring case, nullptr
// when none; known is false when the folder is not kept (the caller looks
// itself). Valid right after KeptFolderUse said the folder is kept, and until
// this thread's next call here. The first ask lists the folder.
const std::string* KeptFolderName(std::string_view folder, std::string_view name, bool& known);
// The descriptor (read-only, a folder's) of a kept folder, -1 when it is not kept. Valid
// right after KeptFolderUse said the folder is kept, and until this thread's
// next KeptFolderUse.
int KeptFolderFd(std::string_view folder);
// False, and the folder no longer kept, when a kept folder has been removed;
// false too for a folder not kept. Its names answer only while it is alive.
bool KeptFolderAlive(std::string_view folder);
// Tells without a stat that nothing was made, moved in or removed in one more
// host folder (the prefix, for the file records) since this thread last
// asked, on the same watch instance as the kept folders, so one read serves
// both in a call. True when folder is watched and unchanged; otherwise false,
// with the watch (re)armed first, so a change after this call is told by the
// next one: the caller looks itself.
bool KeptFolderUnchanged(const std::string& folder);
// A name this thread made or removed in a kept folder, taken in at once
// (the watch tells it again later, which changes nothing).
void KeptFolderCreated(std::string_view folder, std::string_view name);
void KeptFolderRemoved(std::string_view folder, std::string_view name);

}  // namespace platform::posix
