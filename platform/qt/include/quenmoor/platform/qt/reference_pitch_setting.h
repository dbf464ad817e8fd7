#pragma once

#include "quenmoor/platform/root_folder.h"

#include <QSettings>
#include <QString>

#include <optional>

namespace quenmoor {

// The reference pitch of A4 the user chose in the main window, kept in the root folder's
// !source/quenmoor.ini under pitch/reference. The windows, the recorder and the command-line tool
// all read it here, and bound it with clampedReferencePitch.

inline const QString kReferencePitchKey = QStringLiteral("pitch/reference");

// The settings file that keeps it, as an INI file.
QSettings referencePitchSettings(const RootFolder& root);

// The kept pitch in Hz as written; nothing when none is kept or the kept one is not a number.
std::optional<double> referencePitchIn(const QSettings& settings);
std::optional<double> storedReferencePitch(const RootFolder& root);

} // namespace quenmoor
