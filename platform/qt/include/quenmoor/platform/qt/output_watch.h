#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QList>
#include <QObject>

class QMediaDevices;
class QTimer;

namespace quenmoor {

// Tells when the audio outputs change while the program runs: a device plugged in or taken away, a
// description changed, or another output became the default. Qt's own notification is taken where
// the backend sends it; Qt 6.4's PulseAudio backend never does, so the list is also looked at again
// on a timer (a look costs well under a microsecond: Qt keeps the list up to date on its own thread).
class OutputWatch : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPollMilliseconds = 2000;

    // Takes the outputs present now as the starting point and starts watching.
    explicit OutputWatch(QObject* parent = nullptr, int pollMilliseconds = kPollMilliseconds);

    // Looks at the outputs now; emits changed when they differ from the last look.
    void check();

  signals:
    void changed();

  private:
    QMediaDevices* devices_ = nullptr;
    QTimer* timer_ = nullptr;
    QList<QAudioDevice> outputs_;
    QList<QString> descriptions_;
    QByteArray defaultOutput_;
};

} // namespace quenmoor
