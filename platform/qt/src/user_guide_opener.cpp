/*
 * Opens the installed user guide with the desktop's handler for it. The given callback is told
 * when the guide is not installed or no program opened it. F1 in a window does the same.
 */
#include "quenmoor/platform/qt/user_guide_opener.h"

#include "quenmoor/platform/qt/file_names.h"
#include "quenmoor/platform/user_guide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeySequence>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace quenmoor {

void openUserGuide(const std::function<void(const std::string&)>& message) {
    const std::filesystem::path programFolder = filePathOf(QCoreApplication::applicationDirPath());
    const std::filesystem::path guide = installedUserGuide(programFolder);
    // An empty path means no guide was found under the program folder.
    if (guide.empty()) {
        message("The user guide is not installed: it is missing from\n" +
                userGuideFolder(programFolder).string());
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(guide.c_str()))))
        message("No program on this desktop opened the user guide. It is the file\n" + guide.string());
}

void addUserGuideKey(QWidget* window, std::function<void(const std::string&)> message) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    // The shortcut fires only while this window is active. The callback is moved into the lambda,
    // which keeps it for every press.
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window,
                     [message = std::move(message)] { openUserGuide(message); });
}

} // namespace quenmoor
