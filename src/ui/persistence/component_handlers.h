#pragma once
// How the value saver (TStdCtrlPropSave) keeps each kind of standard control:
// one handler per widget kind, looked up in a table, each reading, writing or
// deleting the keys the plan file has for that kind.
#include <string>

#include "store/prop_save_file.h"
#include "ui/persistence/prop_savers.h"

class QObject;

namespace kinetra::ui {

// True when some handler keeps this control (a menu found by name stands for
// its menu item).
bool isStandardControl(const QObject* comp);

// Runs the control's handler for one pass under `key`; a control no handler
// keeps is left alone.
void processStandardControl(TPropSaveAction action, kinetra::store::TPropSaveFile& file, const std::string& key,
                            QObject* comp);

}  // namespace kinetra::ui
