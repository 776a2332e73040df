/*
 * Keeps one function pointer, which the latest SetRecordUndo call replaces.
 */
#include "foundation/RecordUndo.h"

namespace {
RecordUndo recordUndo = nullptr;
}  // namespace

void SetRecordUndo(RecordUndo undo)
{
    recordUndo = undo;
}

RecordUndo GetRecordUndo()
{
    return recordUndo;
}
