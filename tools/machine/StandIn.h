#pragma once

// What the command uses of the stand-in machine beyond the seam: its prefix
// and layout, host and Windows paths, the file records (attributes, files in
// use), the registry store, the settings file and the restart. The command's
// files include the machine only through this header.

#include "platform/posix/Attributes.h"
#include "platform/posix/Encoding.h"
#include "platform/posix/HostPath.h"
#include "platform/posix/KnownFolders.h"
#include "platform/posix/Machine.h"
#include "platform/posix/RegistryStore.h"
#include "platform/posix/Restart.h"
#include "platform/posix/Settings.h"
