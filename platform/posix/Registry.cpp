#include "platform/Registry.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/RegistryNameCopy.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/registry/RegistryDatabase.h"
#include "platform/posix/registry/RegistryHandles.h"
#include "platform/posix/registry/RegistryNames.h"

// The registry primitives on the stand-in machine's database. A key handle is
// a small object holding the key's id, the connection it belongs to and where
// its enumerations stand; the roots are resolved on every use, with
// HKEY_CLASSES_ROOT standing for HKEY_LOCAL_MACHINE\Software\Classes.
namespace platform {

using posix::EnumCursor;
using posix::KeyId;
using posix::RegistryDatabase;
using posix::StoredValue;

namespace {

struct KeyObject {
    KeyId id = 0;
    std::uint64_t generation = 0;
    EnumCursor subKeys;
    EnumCursor values;
};

// Open handles, so a closed or made-up handle is refused instead of followed.
std::unordered_set<KeyObject*>& LiveKeys()
{
    static std::unordered_set<KeyObject*> keys;
    return keys;
}

// Enumeration state of the three roots, per connection.
struct RootState {
    std::uint64_t generation = 0;
    EnumCursor subKeys;
    EnumCursor values;
};

bool IsRoot(RegistryKey key)
{
    return key == RegistryLocalMachine || key == RegistryCurrentUser || key == RegistryClassesRoot;
}

RootState& StateOfRoot(RegistryKey key)
{
    static RootState states[3];
    RootState& state = states[key == RegistryLocalMachine ? 0 : key == RegistryCurrentUser ? 1 : 2];
    std::uint64_t generation = RegistryDatabase::Instance().Generation();
    if (state.generation != generation)
        state = RootState{generation, {}, {}};
    return state;
}

// Keys found before, by parent id and sub-key path as the caller spelled it.
// Key ids are never reused and keys are never renamed, so a remembered key
// that still exists is still the key at that path: finding it again costs one
// existence check instead of a lookup per name.
//
// A table made once, one slot per hash of the two: a path takes the slot of
// the one before it, so remembering and finding allocate nothing. Paths too
// long for a slot are looked up each time.
class PathCache {
public:
    bool Find(KeyId parent, const char* path, KeyId& key)
    {
        Follow();
        if (slots.empty())
            return false;
        const std::size_t length = Length(path);
        const Slot& slot = slots[SlotOf(parent, path, length)];
        if (slot.key == 0 || slot.parent != parent || slot.length != length ||
            std::memcmp(slot.path, path, length) != 0)
            return false;
        key = slot.key;
        return true;
    }

    void Remember(KeyId parent, const char* path, KeyId key)
    {
        Follow();
        const std::size_t length = Length(path);
        if (length > MaxPath)
            return;
        if (slots.empty())
            slots.resize(Slots);
        Slot& slot = slots[SlotOf(parent, path, length)];
        slot.parent = parent;
        slot.key = key;
        slot.length = static_cast<std::uint32_t>(length);
        std::memcpy(slot.path, path, length);
    }

private:
    static constexpr std::size_t Slots = 4096;  // a power of two
    static constexpr std::size_t MaxPath = 108;

    struct Slot {
        KeyId parent = 0;
        KeyId key = 0;  // 0: empty (no key has id 0)
        std::uint32_t length = 0;
        char path[MaxPath];
    };

    static std::size_t Length(const char* path) { return path != nullptr ? std::strlen(path) : 0; }

    // FNV-1a over the parent's id and the path's bytes.
    static std::size_t SlotOf(KeyId parent, const char* path, std::size_t length)
    {
        std::uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
        for (int shift = 0; shift < 64; shift += 8)
            mix(static_cast<unsigned char>(static_cast<std::uint64_t>(parent) >> shift));
        for (std::size_t i = 0; i < length; ++i)
            mix(static_cast<unsigned char>(path[i]));
        return static_cast<std::size_t>(hash ^ (hash >> 32)) & (Slots - 1);
    }

    // A new connection may be another prefix: nothing remembered holds there.
    void Follow()
    {
        std::uint64_t now = RegistryDatabase::Instance().Generation();
        if (now != generation) {
            for (Slot& slot : slots)
                slot.key = 0;
            generation = now;
        }
    }

    std::uint64_t generation = 0;
    std::vector<Slot> slots;
};

PathCache& KnownPaths()
{
    static PathCache cache;
    return cache;
}

// The key below parent at a CP932 sub-key path, created when missing if create
// is set. Callers hold the store's mutex.
long FindKey(KeyId parent, const char* subKey, bool create, KeyId& key)
{
    RegistryDatabase& db = RegistryDatabase::Instance();
    KeyId known;
    if (KnownPaths().Find(parent, subKey, known) && db.KeyExists(known) == RegistryError::Success) {
        key = known;
        return RegistryError::Success;
    }
    std::vector<std::string> names;
    long error = posix::SplitKeyPath(subKey, names);
    if (error != RegistryError::Success)
        return error;
    error = create ? db.CreatePath(parent, names, key) : db.FindPath(parent, names, key);
    if (error == RegistryError::Success)
        KnownPaths().Remember(parent, subKey, key);
    return error;
}

// What an operation works on: the key's id and its enumeration cursors.
struct Target {
    KeyId id = 0;
    EnumCursor* subKeys = nullptr;
    EnumCursor* values = nullptr;
};

// Connects to the store and resolves a handle. Callers hold the store's mutex.
long Resolve(RegistryKey key, Target& target)
{
    RegistryDatabase& db = RegistryDatabase::Instance();
    long error = db.Use();
    if (error != RegistryError::Success)
        return error;
    if (IsRoot(key)) {
        RootState& state = StateOfRoot(key);
        target.subKeys = &state.subKeys;
        target.values = &state.values;
        if (key == RegistryLocalMachine) {
            target.id = posix::LocalMachineKeyId;
            return RegistryError::Success;
        }
        if (key == RegistryCurrentUser) {
            target.id = posix::CurrentUserKeyId;
            return RegistryError::Success;
        }
        return FindKey(posix::LocalMachineKeyId, "Software\\Classes", true, target.id);
    }
    KeyObject* object = reinterpret_cast<KeyObject*>(static_cast<std::uintptr_t>(key));
    if (LiveKeys().count(object) == 0 || object->generation != db.Generation())
        return RegistryError::InvalidHandle;
    target.id = object->id;
    target.subKeys = &object->subKeys;
    target.values = &object->values;
    return RegistryError::Success;
}

// Runs body with the store's mutex held and key resolved, or gives the
// resolution's error. Every primitive on an open key goes through here.
template <class Body>
long WithKey(RegistryKey key, Body body)
{
    RegistryDatabase& db = RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    Target target;
    long error = Resolve(key, target);
    if (error != RegistryError::Success)
        return error;
    return body(db, target);
}

long NewHandle(KeyId id, RegistryKey* result)
{
    KeyObject* object = new (std::nothrow) KeyObject;
    if (object == nullptr)
        return RegistryError::NotEnoughMemory;
    object->id = id;
    object->generation = RegistryDatabase::Instance().Generation();
    LiveKeys().insert(object);
    *result = static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(object));
    return RegistryError::Success;
}

bool IsStringType(std::uint32_t type)
{
    return type == RegistryType::String || type == RegistryType::ExpandString ||
           type == RegistryType::MultiString;
}

// Copies a CP932 name into the caller's buffer as RegEnumKeyEx does.
long GiveName(const std::string& utf8, char* name, std::uint32_t* nameSize)
{
    std::string cp932;
    if (!posix::Utf8ToCp932(utf8, cp932))
        return RegistryError::IoFailed;
    return RegistryNameCopy(cp932, name, nameSize);
}

long OpenPath(RegistryKey parent, const char* subKey, RegistryKey* result, bool create)
{
    if (result == nullptr)
        return RegistryError::InvalidParameter;
    *result = RegistryKey{};
    return WithKey(parent, [&](RegistryDatabase&, Target& target) -> long {
        KeyId id;
        long error = FindKey(target.id, subKey, create, id);
        if (error != RegistryError::Success)
            return error;
        return NewHandle(id, result);
    });
}

}  // namespace

long posix::ResolveKeyId(RegistryKey key, KeyId& id)
{
    Target target;
    long error = Resolve(key, target);
    if (error == RegistryError::Success)
        id = target.id;
    return error;
}

long RegistryKeyCreate(RegistryKey parent, const char* subKey, RegistryKey* result)
{
    return OpenPath(parent, subKey, result, true);
}

long RegistryKeyOpen(RegistryKey parent, const char* subKey, RegistryKey* result)
{
    return OpenPath(parent, subKey, result, false);
}

long RegistryKeyClose(RegistryKey key)
{
    if (IsRoot(key))
        return RegistryError::Success;
    RegistryDatabase& db = RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    KeyObject* object = reinterpret_cast<KeyObject*>(static_cast<std::uintptr_t>(key));
    if (LiveKeys().erase(object) == 0)
        return RegistryError::InvalidHandle;
    delete object;
    return RegistryError::Success;
}

long RegistryKeyDelete(RegistryKey parent, const char* subKey)
{
    std::vector<std::string> names;
    long error = posix::SplitKeyPath(subKey, names);
    if (error != RegistryError::Success)
        return error;
    if (names.empty() && IsRoot(parent))
        return RegistryError::AccessDenied;
    return WithKey(parent, [&](RegistryDatabase& db, Target& target) -> long {
        KeyId id;
        error = db.FindPath(target.id, names, id);
        if (error == RegistryError::Success)
            error = db.DeleteKey(id);
        // Gone between the lookup and the delete: another process deleted it.
        if (error == RegistryError::KeyDeleted && !names.empty())
            error = RegistryError::FileNotFound;
        return error;
    });
}

long RegistryKeyEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize)
{
    if (name == nullptr || nameSize == nullptr)
        return RegistryError::InvalidParameter;
    return WithKey(key, [&](RegistryDatabase& db, Target& target) -> long {
        std::string found;
        long error = db.SubKeyAt(target.id, index, *target.subKeys, found);
        if (error != RegistryError::Success)
            return error;
        return GiveName(found, name, nameSize);
    });
}

long RegistryValueSet(RegistryKey key, const char* name, std::uint32_t type, const void* data,
                      std::uint32_t size)
{
    if (data == nullptr && size != 0)
        return RegistryError::NoAccess;
    std::string utf8Name;
    if (!posix::ValueNameToUtf8(name, utf8Name))
        return RegistryError::InvalidParameter;
    // As on Windows NT, string data given without its terminating zero gets one.
    std::string terminated;
    if (IsStringType(type) && size != 0 && static_cast<const char*>(data)[size - 1] != '\0') {
        terminated.assign(static_cast<const char*>(data), size);
        terminated += '\0';
        data = terminated.data();
        size = static_cast<std::uint32_t>(terminated.size());
    }
    return WithKey(key, [&](RegistryDatabase& db, Target& target) -> long {
        return db.SetValue(target.id, utf8Name, type, data, size);
    });
}

long RegistryValueQuery(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                        std::uint32_t* size)
{
    if (data != nullptr && size == nullptr)
        return RegistryError::InvalidParameter;
    std::string utf8Name;
    if (!posix::ValueNameToUtf8(name, utf8Name))
        return RegistryError::FileNotFound;  // no stored value has such a name
    return WithKey(key, [&](RegistryDatabase& db, Target& target) -> long {
        StoredValue value;
        long error = db.GetValue(target.id, utf8Name, value);
        if (error != RegistryError::Success)
            return error;
        if (type != nullptr)
            *type = value.type;
        if (size == nullptr)
            return RegistryError::Success;
        std::uint32_t stored = static_cast<std::uint32_t>(value.data.size());
        bool fits = data == nullptr || stored <= *size;
        if (data != nullptr && fits)
            std::memcpy(data, value.data.data(), stored);
        *size = stored;
        return fits ? RegistryError::Success : RegistryError::MoreData;
    });
}

long RegistryValueDelete(RegistryKey key, const char* name)
{
    std::string utf8Name;
    if (!posix::ValueNameToUtf8(name, utf8Name))
        return RegistryError::FileNotFound;
    return WithKey(key, [&](RegistryDatabase& db, Target& target) -> long {
        return db.DeleteValue(target.id, utf8Name);
    });
}

long RegistryValueEnum(RegistryKey key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                       std::uint32_t* type, void* data, std::uint32_t* dataSize)
{
    if (name == nullptr || nameSize == nullptr || (data != nullptr && dataSize == nullptr))
        return RegistryError::InvalidParameter;
    return WithKey(key, [&](RegistryDatabase& db, Target& target) -> long {
        StoredValue value;
        long error = db.ValueAt(target.id, index, *target.values, value);
        if (error != RegistryError::Success)
            return error;
        std::uint32_t stored = static_cast<std::uint32_t>(value.data.size());
        if (type != nullptr)
            *type = value.type;
        if (data != nullptr && stored > *dataSize) {
            *dataSize = stored;
            return RegistryError::MoreData;
        }
        error = GiveName(value.name, name, nameSize);
        if (error != RegistryError::Success)
            return error;
        if (data != nullptr)
            std::memcpy(data, value.data.data(), stored);
        if (dataSize != nullptr)
            *dataSize = stored;
        return RegistryError::Success;
    });
}

}  // namespace platform
