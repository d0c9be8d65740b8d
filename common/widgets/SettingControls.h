#pragma once
// Controls bound to one entry of the settings table, shared by the setup
// dialogs of both programs: each shows the stored value and writes every
// change back at once.
#include "common/Settings.h"

class QCheckBox;
class QHBoxLayout;
class QWidget;

namespace folian {

// A check box over a Boolean setting.
QCheckBox* settingCheck(Settings& settings, Settings::Key key, const QString& caption, const char* name,
                        QWidget* parent);

// A folder field over a string setting (objectName `name`): typed, or
// chosen through the prompter with the button beside it (`name` + "Browse").
QHBoxLayout* settingFolderRow(Settings& settings, Settings::Key key, const QString& title, const char* name,
                              QWidget* parent);

} // namespace folian
