#pragma once

// What tavrin-pack uses of the stand-in machine beyond the seam: choosing and
// making a machine, and the conversions of names and paths. The tool's files
// include the machine only through this header.

#include "platform/posix/base/Encoding.h"
#include "platform/posix/machine/MachineFolder.h"
#include "platform/posix/paths/HostPath.h"
