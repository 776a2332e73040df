#include "platform/posix/registry/RegistryValueCache.h"

#include <utility>

namespace platform::posix {

int RegistryValueCache::Find(KeyId key, const std::string& folded, StoredValue& value) const
{
    auto held = keys.find(key);
    if (held == keys.end() || !held->second.loaded)
        return -1;
    auto found = held->second.values.find(folded);
    if (found == held->second.values.end())
        return 0;
    value = found->second;
    return 1;
}

bool RegistryValueCache::NoteQuery(KeyId key)
{
    if (keys.size() >= MaxKeysCounted && keys.count(key) == 0)
        Clear();  // a bound for scripts that read many keys a few times each
    HeldKey& held = keys[key];
    return !held.loaded && ++held.queries == QueriesBeforeLoading;
}

void RegistryValueCache::Load(KeyId key, std::unordered_map<std::string, StoredValue> values)
{
    HeldKey& held = keys[key];
    held.values = std::move(values);
    held.loaded = true;
}

void RegistryValueCache::Stored(KeyId key, const std::string& folded, const std::string& name, std::uint32_t type,
                                const std::string& data)
{
    auto held = keys.find(key);
    if (held == keys.end() || !held->second.loaded)
        return;
    // A value stored again under another letter case keeps its first name.
    auto [entry, added] = held->second.values.try_emplace(folded);
    if (added)
        entry->second.name = name;
    entry->second.type = type;
    entry->second.data = data;
}

void RegistryValueCache::Deleted(KeyId key, const std::string& folded)
{
    auto held = keys.find(key);
    if (held != keys.end())
        held->second.values.erase(folded);
}

void RegistryValueCache::KeyDeleted(KeyId key)
{
    keys.erase(key);
}

void RegistryValueCache::Clear()
{
    keys.clear();
}

}  // namespace platform::posix
