/*
 * Fetches the path into a local string first, so failure leaves the target alone.
 */
#include "foundation/ModuleFile.h"

#include <string>

#include "platform/Module.h"

bool GetModuleFile(FString& path)
{
    std::string module;
    if (!platform::ModulePath(module))
        return false;
    path.Assign(module.c_str());
    return true;
}
