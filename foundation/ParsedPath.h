#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// Windows' path limit (MAX_PATH): 259 characters and the terminator.
inline constexpr std::size_t kMaxPath = 260;

inline bool IsPathSeparator(unsigned char c) { return c == '\\' || c == '/'; }
inline bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The last separator of path outside double-byte characters, or null: in
// "C:\dir\表.txt" the one before 表, not the second byte of 表. For the
// places that split a path they built into its folder and its name.
const char* LastPathSeparator(const char* path);

// A Windows path taken apart once, as the system reads it, so that every check
// of the engine agrees on what a path means.
//
// '\' and '/' separate, outside double-byte characters (表 and ソ end in the
// byte of '\'). A run of separators after the root counts as one, as Windows
// reads "a\\b"; that there was one stays known (HasDoubledSeparator), for the
// places that take only a path written plainly. Each component is kept as
// written and as the system opens it: without its trailing blanks and dots
// ("a. " opens "a"); one left empty so ("", ".", "..", ". .", " ") resolves
// to another folder and makes the path unresolvable.
class ParsedPath {
public:
    enum class Kind {
        Empty,          // nothing at all
        Relative,       // "a\b": from the current folder
        Rooted,         // "\a": from the root of the current drive
        DriveRelative,  // "C:a": from the current folder of drive C:
        Drive,          // "C:\a", also "C:" alone, taken for the drive's root
        Network,        // "\\server\share\a"
        Device,         // "\\?\..." and "\\.\...": names the system does not resolve
    };

    struct Component {
        std::string written;  // as in the text
        std::string name;     // as the system opens it: trailing blanks and dots dropped
    };

    ParsedPath() = default;
    explicit ParsedPath(const char* path);

    Kind GetKind() const { return kind; }
    // A drive or network path: one that names the same place from any current folder.
    bool IsFull() const { return kind == Kind::Drive || kind == Kind::Network; }
    // A drive's root ("C:", "C:\") or a network share without a folder below
    // it (also a server without its share, which resolves to nothing).
    bool IsRoot() const { return IsFull() && components.empty(); }

    // "C:", "\\server\share" (server and share as written), "\" or nothing.
    const std::string& Root() const { return root; }
    // How many bytes of the text the root takes ("\\server\share", "C:").
    std::size_t RootLength() const { return rootLength; }
    const std::vector<Component>& Components() const { return components; }
    bool EndsInSeparator() const { return trailingSeparator; }
    // Characters of the text as written; a double-byte character counts once.
    std::size_t Characters() const { return characters; }
    bool FitsMaxPath() const { return characters < kMaxPath; }
    bool HasDoubledSeparator() const { return doubledSeparator; }

    // Every component names itself (none is resolved away), every character
    // is whole, a network path has its server and share, and it is no device
    // path.
    bool Resolves() const { return valid; }
    // The path as the system resolves it: the root, the components' names
    // joined by '\', a trailing separator kept. Empty when it does not resolve.
    std::string Resolved() const;
    // The root and the first n components' names, as Resolved writes them
    // (without a trailing separator).
    std::string Prefix(std::size_t n) const;

    // The form in which paths are compared: ASCII letters upper-cased outside
    // double-byte characters, names as opened, '\' only, no trailing separator.
    // Two paths name the same file when their keys are equal.
    std::string Key() const { return PrefixKey(components.size()); }
    std::string PrefixKey(std::size_t n) const;
    // This folder lies above path (a full path, strictly above).
    bool Holds(const ParsedPath& path) const;

    // The first link or junction on the way: each folder from the component
    // after the first `trusted` ones down to the last but one, and the last
    // too when withLast. True, with link set to that folder as Prefix writes
    // it, when there is one. linkFree, when given, holds the keys (PrefixKey)
    // of folders already seen to be no link: they are not looked at again,
    // and the folders found so are added.
    bool FindLinkOnTheWay(std::size_t trusted, bool withLast, std::string* link = nullptr,
                          std::unordered_set<std::string>* linkFree = nullptr) const;

private:
    void ParseRoot(const unsigned char*& p);
    void ParseComponents(const unsigned char* p);
    // Whether the components are joined to the root with a separator ("C:\a",
    // "\\s\sh\a"; not "C:a" nor "a").
    bool SeparatedFromRoot() const { return kind == Kind::Drive || kind == Kind::Network; }

    Kind kind = Kind::Empty;
    std::string root;
    std::string rootKey;
    std::size_t rootLength = 0;
    std::vector<Component> components;
    std::size_t characters = 0;
    bool trailingSeparator = false;
    bool doubledSeparator = false;
    bool valid = false;
};

