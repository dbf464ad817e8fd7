#include "quenmoor/platform/qt/window_placement.h"

#include <QEvent>
#include <QSettings>
#include <QTimer>
#include <QWidget>

namespace quenmoor {

namespace {

// Saves after a short pause, so that dragging a window's edge writes the file once, not per step.
// Hiding saves at once: the program may end right after.
class PlacementKeeper : public QObject {
  public:
    PlacementKeeper(QWidget* window, QString file, QString key)
        : QObject(window), window_(window), file_(std::move(file)), key_(std::move(key)) {
        timer_.setSingleShot(true);
        timer_.setInterval(300);
        connect(&timer_, &QTimer::timeout, this, &PlacementKeeper::save);
        window->installEventFilter(this);
    }

    void save() {
        timer_.stop();
        QSettings settings(file_, QSettings::IniFormat);
        settings.setValue(key_ + QStringLiteral("/geometry"), window_->saveGeometry());
        settings.sync();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (window_->isVisible()) timer_.start();
            break;
        case QEvent::Hide:
            save();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QWidget* window_;
    QString file_;
    QString key_;
    QTimer timer_;
};

} // namespace

bool rememberPlacement(QWidget* window, const QString& settingsFile, const QString& key) {
    const QByteArray saved =
        QSettings(settingsFile, QSettings::IniFormat).value(key + QStringLiteral("/geometry")).toByteArray();
    const bool restored = !saved.isEmpty() && window->restoreGeometry(saved);
    new PlacementKeeper(window, settingsFile, key);
    return restored;
}

} // namespace quenmoor
