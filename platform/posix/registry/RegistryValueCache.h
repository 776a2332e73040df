#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/posix/paths/FolderWatch.h"
#include "platform/posix/registry/RegistryDatabase.h"

// The values of keys that are read many times (the SharedDLLs counters during
// a copy), held in memory so that a read is a lookup instead of a query.
//
// This process's own changes go through the store, which updates the cache.
// Another process can only change the store by writing its files in the
// prefix folder: an inotify watch on that folder tells when to ask SQLite
// whether another connection wrote, and then everything held is dropped.
namespace platform::posix {

class RegistryValueCache {
public:
    // A key is loaded whole once it has been queried this often.
    static constexpr int QueriesBeforeLoading = 64;
    // Keys with more values than this are never held.
    static constexpr std::size_t MaxValuesHeld = 200000;
    // Query counts are kept in a table of this many slots (a power of two),
    // one per key id modulo its size: a key takes the slot of the one before
    // it. The table is made once, so counting a new key allocates nothing.
    static constexpr std::size_t MaxKeysCounted = 4096;
    // Keys held whole at a time; loading one more drops one held before.
    static constexpr std::size_t MaxKeysHeld = 64;

    RegistryValueCache();

    // Whether what is held may be used. prefix is the store's folder;
    // dataVersion asks the store for its data version (a query), and is only
    // called when the folder saw a change.
    template <class DataVersion>
    bool Current(const std::string& prefix, DataVersion dataVersion)
    {
        if (watch.Unchanged(prefix))
            return true;
        std::int64_t version = dataVersion();
        if (version == -1 || version != heldVersion)
            Clear();
        heldVersion = version;
        return version != -1;
    }

    // 1 found (value filled), 0 the key has no such value, -1 not held.
    int Find(KeyId key, const std::string& folded, StoredValue& value) const;
    // Counts a query of a key's value; true when the key should be loaded now.
    bool NoteQuery(KeyId key);
    // The whole of a key's values, by folded name.
    void Load(KeyId key, std::unordered_map<std::string, StoredValue> values);

    // This process's changes, made in the store.
    void Stored(KeyId key, const std::string& folded, const std::string& name, std::uint32_t type,
                const std::string& data);
    void Deleted(KeyId key, const std::string& folded);
    void KeyDeleted(KeyId key);
    void Clear();

private:
    struct Count {
        KeyId key = 0;
        int queries = 0;
    };
    using Values = std::unordered_map<std::string, StoredValue>;  // by folded name

    Count& CountOf(KeyId key) { return counts[static_cast<std::uint64_t>(key) & (MaxKeysCounted - 1)]; }

    static_assert((MaxKeysCounted & (MaxKeysCounted - 1)) == 0, "a power of two");

    FolderWatch watch{true};
    std::int64_t heldVersion = -1;
    std::vector<Count> counts;
    std::unordered_map<KeyId, Values> held;
};

}  // namespace platform::posix
