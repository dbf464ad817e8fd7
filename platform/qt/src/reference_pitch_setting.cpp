/*
 * Reads the reference pitch from quenmoor.ini, an INI file in the root's source folder.
 */
#include "quenmoor/platform/qt/reference_pitch_setting.h"

namespace quenmoor {

QSettings referencePitchSettings(const RootFolder& root) {
    return QSettings(QString::fromStdString((root.source() / "quenmoor.ini").string()), QSettings::IniFormat);
}

std::optional<double> referencePitchIn(const QSettings& settings) {
    bool ok = false;
    // A missing key or non-numeric text leaves ok false, which gives no pitch rather than zero.
    const double hz = settings.value(kReferencePitchKey).toDouble(&ok);
    return ok ? std::optional(hz) : std::nullopt;
}

std::optional<double> storedReferencePitch(const RootFolder& root) {
    return referencePitchIn(referencePitchSettings(root));
}

} // namespace quenmoor
