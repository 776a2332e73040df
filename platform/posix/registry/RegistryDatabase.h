#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/posix/sqlite/SqliteConnection.h"

// The stand-in registry's SQLite database, registry.sqlite3 in the prefix.
//
//   keys(id, parent, name, folded)       one row per key; roots have parent 0
//   vals(key, name, folded, type, data)  one row per value
//
// Names are UTF-8; folded is FoldRegistryName(name), unique per parent (keys)
// or per key (values), and both tables are ordered by it, so lookups and
// enumeration are index walks. Key ids are never reused, so a handle to a
// deleted key keeps failing. Every change is one transaction; the journal is
// WAL with a busy timeout, so the program and the companion command can share
// the file, and a killed process leaves the last committed state.
//
// One connection per process, for the prefix in use: when TAVRIN_PREFIX names
// another prefix the connection is reopened there. Callers hold Mutex() around
// every call.
namespace platform::posix {

class RegistryValueCache;

using KeyId = std::int64_t;

inline constexpr KeyId LocalMachineKeyId = 1;
inline constexpr KeyId CurrentUserKeyId = 2;

// Where an enumeration stopped, so that asking for the next index continues
// from there instead of counting from the start.
struct EnumCursor {
    bool valid = false;
    std::uint32_t index = 0;
    std::string folded;    // folded name of the entry at index
    std::int64_t ownChanges = 0;
    std::int64_t dataVersion = 0;
};

struct StoredValue {
    std::string name;  // UTF-8
    std::uint32_t type = 0;
    std::string data;
};

class RegistryDatabase {
public:
    static RegistryDatabase& Instance();
    ~RegistryDatabase();

    std::mutex& Mutex() { return mutex; }

    // Makes the connection to the current prefix's database, creating and
    // seeding a missing one. An error code (IoFailed when it cannot be opened).
    long Use();
    // Changes whenever Use() reconnects; handles of an older connection are stale.
    std::uint64_t Generation() const { return generation; }
    std::string FilePath() const;
    void Close();

    long KeyExists(KeyId key);
    // The key below parent named by names (empty: parent itself).
    long FindPath(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    // FindPath, creating the missing keys in one transaction.
    long CreatePath(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    // The stored names from the root's ("HKEY_LOCAL_MACHINE") down to the key's.
    long KeyPathNames(KeyId key, std::vector<std::string>& names);
    // Deletes a key without sub-keys, with its values.
    long DeleteKey(KeyId key);
    long SubKeyAt(KeyId key, std::uint32_t index, EnumCursor& cursor, std::string& name);

    long SetValue(KeyId key, const std::string& name, std::uint32_t type, const void* data,
                  std::uint32_t size);
    long GetValue(KeyId key, const std::string& name, StoredValue& value);
    long DeleteValue(KeyId key, const std::string& name);
    long ValueAt(KeyId key, std::uint32_t index, EnumCursor& cursor, StoredValue& value);
    // Reads a counter value, adds one or takes one off and stores it, all in one
    // write transaction (platform/RegistryCounter.h gives the rules).
    long ChangeCounter(KeyId key, const std::string& name, bool increment, std::int32_t& counter);

private:
    RegistryDatabase();

    long Open(const std::string& prefix);
    long CreateSchema();
    sqlite3_stmt* Statement(const char* sql);
    bool Execute(const char* sql);
    long Begin();
    long Commit();
    void Rollback();
    // CreatePath inside the caller's transaction.
    long AddPath(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    long FindChild(KeyId parent, const std::string& folded, KeyId& child);
    std::int64_t DataVersion();
    // Reads all of a key's values into the cache.
    void LoadValues(KeyId key);
    bool CursorCurrent(const EnumCursor& cursor, std::int64_t dataVersion);
    void StampCursor(EnumCursor& cursor, std::int64_t dataVersion, std::uint32_t index, const std::string& folded);
    // The index-th row of an enumeration (sub-keys or values, both ordered by
    // their folded name in column 1), read by readRow.
    template <class ReadRow>
    long RowAt(KeyId key, std::uint32_t index, EnumCursor& cursor, const char* const (&queries)[3], ReadRow readRow);

    class ReadScope {
    public:
        explicit ReadScope(RegistryDatabase& owner);
        ~ReadScope();

    private:
        RegistryDatabase& owner;
        bool began = false;
    };

    std::mutex mutex;
    SqliteConnection connection{true};
    std::string openPrefix;
    std::uint64_t generation = 0;
    std::unique_ptr<RegistryValueCache> cache;
};

}  // namespace platform::posix
