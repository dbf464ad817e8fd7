#pragma once

#include <QString>

class QWidget;

namespace quenmoor {

// Gives the window the size, place and state saved under `key` in the settings file (an INI file
// the program owns) and saves them there again whenever they change. Returns false when nothing
// was saved yet, so that the caller can choose the first placement.
bool rememberPlacement(QWidget* window, const QString& settingsFile, const QString& key);

} // namespace quenmoor
