#pragma once

#include <string>

// The host folders this thread is making files in, each with an inotify
// watch, so the folder's names (indexed by their folded form, for lookups that
// ignore case) are kept current by the watch instead of a stat of the folder
// per file, and a name the index does not hold is known missing without a
// look: an entry made, moved or removed by anyone is told by the next look,
// and a folder removed or moved away is dropped. No descriptor of the folder
// is held (one would keep a removed folder's watch from being told). The
// eight folders used last are kept; the walk of a tree keeps its current
// folder and those above it. A folder above a kept one that is renamed on the
// host leaves the kept names behind; the machine itself renames no folders.
namespace platform::posix {

// Whether this thread keeps folder (a host path, as built from the Windows
// path), after taking in what changed since the last look. With keep, a
// folder not kept yet is watched and listed.
bool KeptFolderUse(const std::string& folder, bool keep);
// The on-disk name in a kept folder that equals name ignoring case, nullptr
// when none; known is false when the folder is not kept (the caller looks
// itself). Valid right after KeptFolderUse said the folder is kept, and until
// this thread's next call here.
const std::string* KeptFolderName(const std::string& folder, const std::string& name, bool& known);
// A name this thread made or removed in a kept folder, taken in at once
// (the watch tells it again later, which changes nothing).
void KeptFolderCreated(const std::string& folder, const std::string& name);
void KeptFolderRemoved(const std::string& folder, const std::string& name);

}  // namespace platform::posix
