#pragma once

// Whether a copy section's Source, relative to the package folder, names a
// folder inside it: "." and empty components stay where they are, ".." goes
// up (never above the package folder), a component made only of dots and
// blanks is refused, and no folder below the package folder on the way may be
// a link or junction (its contents lie elsewhere). packageDir ends in a backslash.
bool IsInsidePackage(const char* packageDir, const char* source);
