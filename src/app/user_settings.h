// The user's settings of the window (the recent projects, the function
// editor's place): an INI file in the user's configuration folder.
#pragma once

#include <QSettings>

QSettings UserSettings();
