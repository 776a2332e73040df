#pragma once

// What the command uses of the stand-in machine beyond the seam: its prefix
// (chosen and made as tavrin does) and layout, host and Windows paths, the
// file records (attributes, files in use), the registry store, the settings
// file and the restart. The command's files include the machine only through
// this header.

#include "platform/posix/files/Attributes.h"
#include "platform/posix/base/Encoding.h"
#include "platform/posix/paths/HostPath.h"
#include "platform/posix/machine/KnownFolders.h"
#include "platform/posix/machine/MachineFolder.h"
#include "platform/posix/base/Prefix.h"
#include "platform/posix/registry/RegistryStore.h"
#include "platform/posix/machine/Restart.h"
#include "platform/posix/machine/Settings.h"
