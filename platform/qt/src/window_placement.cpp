#include "quenmoor/platform/qt/window_placement.h"

#include <QEvent>
#include <QKeySequence>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace quenmoor {

namespace {

const char* const kKeeperName = "WindowFrameKeeper";

// What a framed window offers: a title bar to move it by, its edges to resize it, and the buttons
// to minimise, maximise and close it.
constexpr Qt::WindowFlags kFrameHints =
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// A framed window's first size: three quarters of the screen's height at the layout's 4:3.
QRect firstFramedGeometry(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return QRect(0, 0, 800, 600);
    const QRect free = screen->availableGeometry();
    int height = free.height() * 3 / 4;
    int width = height * 4 / 3;
    if (width > free.width() * 9 / 10) {
        width = free.width() * 9 / 10;
        height = width * 3 / 4;
    }
    QRect place(0, 0, width, height);
    place.moveCenter(free.center());
    return place;
}

// Keeps the window's frame and its framed place in the settings file. Saves the place after a short
// pause, so that dragging a window's edge writes the file once, not per step; hiding saves at once,
// since the program may end right after.
class FrameKeeper : public QObject {
  public:
    FrameKeeper(QWidget* window, QString file, QString key)
        : QObject(window), window_(window), file_(std::move(file)), key_(std::move(key)) {
        setObjectName(QString::fromLatin1(kKeeperName));
        framed_ = settings().value(key_ + QStringLiteral("/framed"), false).toBool();
        timer_.setSingleShot(true);
        timer_.setInterval(300);
        connect(&timer_, &QTimer::timeout, this, &FrameKeeper::savePlace);
        window->installEventFilter(this);
        auto* key11 = new QShortcut(QKeySequence(Qt::Key_F11), window);
        key11->setContext(Qt::WindowShortcut);
        connect(key11, &QShortcut::activated, this, &FrameKeeper::toggle);
        apply();
    }

    bool framed() const { return framed_; }

    void toggle() {
        savePlace();
        framed_ = !framed_;
        QSettings kept = settings();
        kept.setValue(key_ + QStringLiteral("/framed"), framed_);
        kept.sync();
        apply();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (framed_ && window_->isVisible() && !applying_) timer_.start();
            break;
        case QEvent::Hide:
            savePlace();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QSettings settings() const { return QSettings(file_, QSettings::IniFormat); }

    void savePlace() {
        timer_.stop();
        // Also while the window is hiding: its place is still the one it was left at.
        if (!framed_ || !window_->testAttribute(Qt::WA_WState_Created)) return;
        QSettings kept = settings();
        kept.setValue(key_ + QStringLiteral("/geometry"), window_->saveGeometry());
        kept.sync();
    }

    void apply() {
        applying_ = true;
        Qt::WindowFlags flags = window_->windowFlags();
        flags.setFlag(Qt::FramelessWindowHint, !framed_);
        flags = framed_ ? flags | kFrameHints : flags & ~kFrameHints;
        if (flags != window_->windowFlags()) {
            // Shown, the window keeps its place on screen and, for a dialog, its modal run: the frame
            // comes and goes on the window the system already has.
            if (window_->windowHandle() && window_->isVisible()) {
                window_->overrideWindowFlags(flags);
                window_->windowHandle()->setFlags(flags);
            } else {
                window_->setWindowFlags(flags);
            }
        }
        if (framed_) {
            window_->setWindowState(window_->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            const QByteArray place = settings().value(key_ + QStringLiteral("/geometry")).toByteArray();
            if (place.isEmpty() || !window_->restoreGeometry(place))
                window_->setGeometry(firstFramedGeometry(window_));
        } else {
            window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        }
        applying_ = false;
    }

    QWidget* window_;
    QString file_;
    QString key_;
    bool framed_ = false;
    bool applying_ = false;
    QTimer timer_;
};

} // namespace

bool keepWindowFrame(QWidget* window, const QString& settingsFile, const QString& key) {
    return (new FrameKeeper(window, settingsFile, key))->framed();
}

void toggleWindowFrame(QWidget* window) {
    if (auto* keeper = static_cast<FrameKeeper*>(
            window->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly)))
        keeper->toggle();
}

} // namespace quenmoor
