#pragma once

#include "quenmoor/recorder/recorder_state.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>

class QAudioSource;
class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quenmoor {

class DeviceWatch;
class LiveView;

// The recorder's window: a choice of sound input, the live view of what it hears, "Record"/"Stop", a
// level meter with a clipping warning, the elapsed time, and a name to save the recording under. It records
// mono 32000 Hz 16-bit where the input offers it, and converts from the input's own format where not.
class RecorderWindow : public QWidget {
    Q_OBJECT

  public:
    // inputs: the sound inputs present, the one to choose first in front.
    RecorderWindow(RecorderState& state, RecorderHooks hooks, QList<QAudioDevice> inputs,
                   QWidget* parent = nullptr);
    ~RecorderWindow() override;

    // Chooses the input with this description; false when there is none.
    bool chooseInput(const QString& description);
    // The inputs present now, the one to choose first in front: the list keeps its choice where that
    // input is still there; the live view freezes under a notice where it is gone.
    void setInputs(QList<QAudioDevice> inputs);
    // From now on the input list follows the system's inputs as they come and go.
    void followInputs();
    LiveView* liveView() const { return liveView_; }
    // "Record": starts capturing from the chosen input; a missing input or one that cannot be opened
    // or gives no sound is told through the message hook and leaves the window ready again.
    void startRecording();
    // "Stop".
    void stopRecording();
    // "Save" with this name typed.
    bool save(const QString& name);

    // How long "Record" waits for the first sound before it calls the input busy or broken.
    static constexpr int kFirstSoundLimitMs = 3000;
    // The input's fragments: at most this much is in flight when "Stop" is clicked.
    static constexpr qint64 kInputFragmentMicroseconds = 20000;

  protected:
    // With a take not saved, asks first; a no keeps the window open.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Opens the chosen input and keeps it running; false when it cannot be opened.
    bool openInput();
    void takeAvailable();
    void inputFailed(const QString& why);
    void releaseInput();
    void sync();

    RecorderState& state_;
    RecorderHooks hooks_;
    QList<QAudioDevice> inputs_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* stream_ = nullptr;
    QAudioFormat format_;
    QByteArray partial_; // the bytes of an incomplete frame, kept for the next read

    QComboBox* inputList_;
    LiveView* liveView_;
    DeviceWatch* inputWatch_ = nullptr;
    QPushButton* recordButton_;
    QProgressBar* levelMeter_;
    QLabel* clipLabel_;
    QLabel* timeLabel_;
    QLineEdit* nameEdit_;
    QPushButton* saveButton_;
    QLabel* statusLabel_;
    QTimer* displayTimer_;
    QTimer* firstSoundTimer_;
};

} // namespace quenmoor
