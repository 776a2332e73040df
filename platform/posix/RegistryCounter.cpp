/*
 * Raises or lowers a counter kept as a registry value, holding the database's mutex from resolving
 * the key to changing the value.
 */
#include "platform/RegistryCounter.h"

#include <mutex>
#include <string>

#include "platform/posix/registry/RegistryDatabase.h"
#include "platform/posix/registry/RegistryHandles.h"
#include "platform/posix/registry/RegistryNames.h"

namespace platform {

long RegistryCounterChange(RegistryKey key, const char* name, bool increment, std::int32_t* counter)
{
    if (counter == nullptr)
        return RegistryError::InvalidParameter;
    std::string utf8Name;
    if (!posix::ValueNameToUtf8(name, utf8Name))
        return RegistryError::InvalidParameter;
    posix::RegistryDatabase& db = posix::RegistryDatabase::Instance();
    std::lock_guard<std::mutex> hold(db.Mutex());
    posix::KeyId id;
    // ResolveKeyId takes no lock itself, so the mutex must already be held. It also connects to
    // the store, which has to precede ChangeCounter.
    long error = posix::ResolveKeyId(key, id);
    if (error != RegistryError::Success)
        return error;
    return db.ChangeCounter(id, utf8Name, increment, *counter);
}

}  // namespace platform
