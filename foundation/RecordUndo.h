#pragma once

#include "foundation/FListTemp.h"
#include "foundation/FString.h"

// Undoing an installation by its record is the uninstall job's work, which
// the install job cannot reach itself (the two lie side by side): the
// uninstaller sets the function here when it is part of the program. It removes
// what the record lists, adds its message lines to messages, and is true when
// nothing listed is left.
using RecordUndo = bool (*)(const char* recordPath, FListTemp<FString>& messages);

void SetRecordUndo(RecordUndo undo);
// Null while no uninstaller is part of the program.
RecordUndo GetRecordUndo();
