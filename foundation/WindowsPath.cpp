/*
 * Both entry points parse with ParsedPath and share Resolve; they differ only in whether a doubled
 * separator, as in "C:\a\\b", is refused or read as one.
 */
#include "foundation/WindowsPath.h"

#include "foundation/ParsedPath.h"

namespace {

bool Resolve(const ParsedPath& parsed, bool doubledAllowed, FString& resolved)
{
    if (!parsed.Resolves() || (!doubledAllowed && parsed.HasDoubledSeparator())) {
        resolved.Assign("");
        return false;
    }
    resolved.Assign(parsed.Resolved().c_str());
    return true;
}

}  // namespace

bool ResolveWindowsPath(const char* path, FString& resolved)
{
    return Resolve(ParsedPath(path), false, resolved);
}

bool ResolveJoinedPath(const char* path, FString& resolved)
{
    return Resolve(ParsedPath(path), true, resolved);
}
