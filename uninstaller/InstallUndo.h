#pragma once

// Makes the uninstall job the one that undoes a failed or interrupted install
// job (foundation/RecordUndo.h). A program that holds the uninstall job has it
// set at start already; a test that drives only the install job sets it here.
void UseUninstallerForUndo();
