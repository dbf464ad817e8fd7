#pragma once

#include "quenmoor/platform/root_folder.h"

#include <QString>

namespace quenmoor {

// Whether the user chose high contrast for the charts on screen, kept in the root folder's
// !source/quenmoor.ini under screen/high_contrast. The main window keeps it; the processing window
// reads it here to show its summary chart alike.

inline const QString kHighContrastKey = QStringLiteral("screen/high_contrast");

// Off when none is kept or the file cannot be read.
bool storedHighContrast(const RootFolder& root);

} // namespace quenmoor
