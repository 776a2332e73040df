/*
 * Counts value queries per key and answers from memory for the keys held whole. Find looks only in
 * held keys, NoteQuery returning true asks for a Load, and Stored, Deleted and KeyDeleted carry
 * later changes into a key only if it is held.
 */
#include "platform/posix/registry/RegistryValueCache.h"

#include <utility>

namespace platform::posix {

RegistryValueCache::RegistryValueCache() : counts(MaxKeysCounted)
{
    held.reserve(MaxKeysHeld + 1);
}

int RegistryValueCache::Find(KeyId key, const std::string& folded, StoredValue& value) const
{
    auto values = held.find(key);
    if (values == held.end())
        return -1;
    auto found = values->second.find(folded);
    if (found == values->second.end())
        return 0;
    value = found->second;
    return 1;
}

bool RegistryValueCache::NoteQuery(KeyId key)
{
    if (held.count(key) != 0)
        return false;
    Count& count = CountOf(key);
    if (count.key != key)
        count = Count{key, 0};
    // Equality makes this true at query 64 and not again at 65, so the request to load comes once
    // per count. Keys 5 and 4101 share slot 5, and each restarts the other's count.
    return ++count.queries == QueriesBeforeLoading;
}

void RegistryValueCache::Load(KeyId key, std::unordered_map<std::string, StoredValue> values)
{
    if (held.size() >= MaxKeysHeld && held.count(key) == 0)
        held.erase(held.begin());  // a bound for scripts that read many keys often
    held[key] = std::move(values);
}

void RegistryValueCache::Stored(KeyId key, const std::string& folded, const std::string& name, std::uint32_t type,
                                const std::string& data)
{
    auto values = held.find(key);
    // A key that is not held must stay so: an entry made here would hold one value, and Find would
    // answer 0 for the key's other values.
    if (values == held.end())
        return;
    // A value stored again under another letter case keeps its first name.
    auto [entry, added] = values->second.try_emplace(folded);
    if (added)
        entry->second.name = name;
    entry->second.type = type;
    entry->second.data = data;
}

void RegistryValueCache::Deleted(KeyId key, const std::string& folded)
{
    auto values = held.find(key);
    if (values != held.end())
        values->second.erase(folded);
}

void RegistryValueCache::KeyDeleted(KeyId key)
{
    held.erase(key);
    Count& count = CountOf(key);
    if (count.key == key)
        count = Count{};
}

// The counts stay: they only tell which keys are read often.
void RegistryValueCache::Clear()
{
    held.clear();
}

}  // namespace platform::posix
