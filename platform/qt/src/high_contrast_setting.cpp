/*
 * Reads the high-contrast choice from quenmoor.ini in the root folder's source, as INI, with false
 * when it is absent.
 */
#include "quenmoor/platform/qt/high_contrast_setting.h"

#include <QSettings>

namespace quenmoor {

bool storedHighContrast(const RootFolder& root) {
    const QSettings settings(QString::fromStdString((root.source() / "quenmoor.ini").string()),
                             QSettings::IniFormat);
    return settings.value(kHighContrastKey, false).toBool();
}

} // namespace quenmoor
