#pragma once

#include <sys/stat.h>

#include <string>

// The names of host folders, indexed by their ASCII-folded form, so a name is
// found ignoring case without listing its folder again. A folder is listed
// when first asked about and again only when its stamp (inode and last change)
// moved; the machine's own changes keep the index in step, so creating n files
// in one folder costs n lookups, not n listings.
namespace platform::posix {

// The on-disk name in folder (whose stat is st) that equals name ignoring
// case, or "" when none.
std::string FindIgnoringCase(const std::string& folder, const struct stat& st, const std::string& name);
// The same for a folder not yet looked at ("" when it is no folder).
std::string FindIgnoringCase(const std::string& folder, const std::string& name);

// The machine's own changes, by host path.
void NoteCreated(const std::string& host);
void NoteRemoved(const std::string& host);
// A name made in folder, whose stat after the change is st.
void NoteCreatedIn(const std::string& folder, const struct stat& st, const std::string& name);

}  // namespace platform::posix
