#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QList>
#include <QObject>

class QMediaDevices;
class QTimer;

namespace quenmoor {

// Tells when the audio outputs, or the inputs, change while the program runs: a device plugged in or
// taken away, a description changed, or another device became the default. Qt's own notification is
// taken where the backend sends it; Qt 6.4's PulseAudio backend never does, so the list is also
// looked at again on a timer (a look costs well under a microsecond: Qt keeps the list up to date on
// its own thread).
class DeviceWatch : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPollMilliseconds = 2000;

    // Takes the devices of this mode present now as the starting point and starts watching.
    explicit DeviceWatch(QAudioDevice::Mode mode, QObject* parent = nullptr,
                         int pollMilliseconds = kPollMilliseconds);

    // Looks at the devices now; emits changed when they differ from the last look.
    void check();

    // The devices of a mode present now, the default first, then the others in the system's order.
    static QList<QAudioDevice> present(QAudioDevice::Mode mode);

  signals:
    void changed();

  private:
    QAudioDevice::Mode mode_;
    QMediaDevices* media_ = nullptr;
    QTimer* timer_ = nullptr;
    QList<QAudioDevice> devices_;
    QList<QString> descriptions_;
    QByteArray defaultDevice_;
};

// The outputs' watch, as the main window's channels follow them.
class OutputWatch : public DeviceWatch {
    Q_OBJECT
  public:
    explicit OutputWatch(QObject* parent = nullptr, int pollMilliseconds = kPollMilliseconds)
        : DeviceWatch(QAudioDevice::Output, parent, pollMilliseconds) {}
};

} // namespace quenmoor
