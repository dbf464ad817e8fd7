/*
 * Records voice takes from a chosen audio input into the shared RecorderState and keeps the
 * window's controls in step with that state. A QAudioSource stays open on the selected input
 * between takes, and what it delivers is thrown away until Record is clicked. From then on
 * takeAvailable turns the arriving bytes into whole-frame samples and hands them to TakeCaptured.
 * A 100 ms timer calls sync to redraw the button, meter, clip warning and length. A one-shot timer
 * reports the input as failed if no frame arrives in time. setInputs rebuilds the list when
 * devices change and keeps the chosen one by its id, and releaseInput must run before the source
 * is replaced or the window goes.
 */
#include "quenmoor/recorder/ui/recorder_window.h"

#include "quenmoor/platform/qt/device_watch.h"
#include "quenmoor/recorder/ui/live_view.h"
#include "quenmoor/recorder/ui/meter_scale.h"

#include "input_samples.h"

#include <QAudioSource>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace quenmoor {

namespace {

// The format tried first: 32000 Hz, mono, 16-bit integers. openInput falls back to the device's
// preferred format when this one is not supported, and startRecording tells BeginRecording whether
// the take got it.
QAudioFormat voiceFormat() {
    QAudioFormat format;
    format.setSampleRate(32000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

RecorderWindow::RecorderWindow(RecorderState& state, RecorderHooks hooks, QList<QAudioDevice> inputs,
                               QWidget* parent)
    : QWidget(parent), state_(state), hooks_(std::move(hooks)), inputs_(std::move(inputs)),
      inputList_(new QComboBox(this)), liveView_(new LiveView(this)),
      recordButton_(new QPushButton(tr("Record"), this)), levelMeter_(new QProgressBar(this)),
      clipLabel_(new QLabel(tr("Clipping: turn the input down or move back"), this)),
      timeLabel_(new QLabel(this)), nameEdit_(new QLineEdit(this)),
      saveButton_(new QPushButton(tr("Save"), this)), statusLabel_(new QLabel(this)),
      displayTimer_(new QTimer(this)), firstSoundTimer_(new QTimer(this)) {
    setWindowTitle(tr("Quenmoor Recorder"));
    for (const QAudioDevice& input : inputs_) inputList_->addItem(input.description());
    // A range of 0..1000 matches sync, which scales the meter fraction by 1000.
    levelMeter_->setRange(0, 1000);
    levelMeter_->setTextVisible(false);
    clipLabel_->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    nameEdit_->setPlaceholderText(tr("Name of the recording"));
    statusLabel_->setWordWrap(true);

    auto* inputRow = new QFormLayout;
    inputRow->addRow(tr("Input:"), inputList_);
    auto* form = new QFormLayout;
    form->addRow(tr("Level:"), levelMeter_);
    form->addRow(QString(), new MeterScale(this));
    form->addRow(QString(), clipLabel_);
    form->addRow(tr("Length:"), timeLabel_);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(nameEdit_, 1);
    saveRow->addWidget(saveButton_);
    form->addRow(tr("Save as:"), saveRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputRow);
    layout->addWidget(liveView_, 1);
    layout->addLayout(form);
    layout->addWidget(recordButton_);
    layout->addWidget(statusLabel_);
    resize(960, 720);

    // Choosing an input, even the one chosen already, makes the live view listen to it.
    connect(inputList_, &QComboBox::activated, this, [this](int index) {
        // The bounds check keeps inputs_ from being indexed out of range, for example with -1 or
        // on an empty list.
        if (index >= 0 && index < inputs_.size()) liveView_->listen(inputs_[index]);
    });
    // With no inputs the live view is given a null device.
    liveView_->listen(inputs_.isEmpty() ? QAudioDevice() : inputs_.front());

    // One button does both jobs: the current recording flag decides whether the click starts or
    // stops.
    connect(recordButton_, &QPushButton::clicked, this,
            [this] { state_.recording ? stopRecording() : startRecording(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(nameEdit_->text()); });
    connect(nameEdit_, &QLineEdit::returnPressed, this, [this] { save(nameEdit_->text()); });
    // This timer only runs during a take. startRecording starts it, and stopRecording and
    // releaseInput stop it.
    displayTimer_->setInterval(100);
    connect(displayTimer_, &QTimer::timeout, this, &RecorderWindow::sync);
    firstSoundTimer_->setSingleShot(true);
    connect(firstSoundTimer_, &QTimer::timeout, this, [this] {
        // A failure only counts if the take is still running and has not a single frame. An input
        // that delivered anything is left alone.
        if (state_.recording && state_.captured.frames() == 0)
            inputFailed(tr("it gave no sound within %1 seconds; another program may be holding it, or it "
                           "may be disconnected")
                            .arg(kFirstSoundLimitMs / 1000));
    });

    // The input is kept open from the start and from each choice on, so that "Record" takes the
    // sound from its click instead of waiting for the input to start.
    connect(inputList_, &QComboBox::currentIndexChanged, this, [this] {
        // During a take the input is never reopened, so the source being recorded from stays put.
        if (!state_.recording) openInput();
    });
    // The addItem calls above already set index 0, but that happened before this connection
    // existed, so the first open has to be called directly.
    openInput();

    if (inputs_.isEmpty())
        statusLabel_->setText(
            tr("No sound input was found. Connect a microphone, then start the recorder again."));
    else
        statusLabel_->setText(
            tr("Recordings are saved in %1").arg(QString::fromStdString(state_.folder().string())));
    // Sets the initial button, meter and label states from state_.
    sync();
}

RecorderWindow::~RecorderWindow() {
    // Stops the timers and the source while the window's members still exist.
    releaseInput();
}

bool RecorderWindow::chooseInput(const QString& description) {
    // findText returns the first match, so with two inputs of the same description the first one
    // is taken.
    const int index = inputList_->findText(description);
    if (index >= 0) {
        // Changing the index reopens the input through currentIndexChanged when not recording. The
        // live view is told here because activated is emitted only for user choices.
        inputList_->setCurrentIndex(index);
        liveView_->listen(inputs_[index]);
    }
    return index >= 0;
}

void RecorderWindow::setInputs(QList<QAudioDevice> inputs) {
    // The current device has to be read before clear() resets the index to -1 and inputs_ is
    // replaced.
    const QAudioDevice chosen =
        inputList_->currentIndex() >= 0 ? inputs_[inputList_->currentIndex()] : QAudioDevice();
    const bool hadNone = inputs_.isEmpty();
    inputs_ = std::move(inputs);
    // clear() and the first addItem each change the current index. When not recording, each change
    // reopens the input through currentIndexChanged.
    inputList_->clear();
    for (const QAudioDevice& input : inputs_) inputList_->addItem(input.description());
    const auto kept = std::find_if(inputs_.begin(), inputs_.end(),
                                   [&](const QAudioDevice& d) { return d.id() == chosen.id(); });
    // Four cases. If the chosen device is still listed it is selected again. If the list was empty
    // before or nothing was chosen, the view listens to the first input. If the chosen device is
    // gone, the view freezes with its name. Otherwise the view gets a null device.
    if (kept != inputs_.end() && !chosen.isNull()) {
        inputList_->setCurrentIndex(static_cast<int>(kept - inputs_.begin()));
    } else if (!inputs_.isEmpty() && (hadNone || chosen.isNull())) {
        liveView_->listen(inputs_.front());
    } else if (!chosen.isNull()) {
        liveView_->freeze(tr("The input \"%1\" is gone; the view is frozen. Choose an input from the list.")
                              .arg(chosen.description()));
    } else {
        liveView_->listen(QAudioDevice());
    }
    // The status is only rewritten when it is empty (inputFailed clears it) or when the list was
    // empty before. A recording or saved message is left as it is.
    if (statusLabel_->text().isEmpty() || hadNone)
        statusLabel_->setText(
            inputs_.isEmpty()
                ? tr("No sound input was found. Connect a microphone, then start the recorder again.")
                : tr("Recordings are saved in %1").arg(QString::fromStdString(state_.folder().string())));
    sync();
}

void RecorderWindow::followInputs() {
    // A second call does nothing, so only one watch ever exists.
    if (inputWatch_) return;
    inputWatch_ = new DeviceWatch(QAudioDevice::Input, this);
    connect(inputWatch_, &DeviceWatch::changed, this,
            [this] { setInputs(DeviceWatch::present(QAudioDevice::Input)); });
}

bool RecorderWindow::openInput() {
    // Releasing first means only one source exists at a time, and its timers are stopped too.
    releaseInput();
    const int index = inputList_->currentIndex();
    if (index < 0 || index >= inputs_.size()) return false;
    const QAudioDevice& input = inputs_[index];
    // format_ must match the source, because takeWholeFrames and BeginRecording both read it.
    format_ = input.isFormatSupported(voiceFormat()) ? voiceFormat() : input.preferredFormat();
    source_ = std::make_unique<QAudioSource>(input, format_);
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State) {
        // Only errors during a take are reported. Between takes a failed source just stays silent
        // until the next openInput.
        if (source_ && state_.recording && source_->error() != QAudio::NoError)
            inputFailed(tr("it stopped with an error"));
    });
    // Small fragments: what was heard reaches the take soon after, and little is in flight at "Stop".
    source_->setBufferSize(format_.bytesForDuration(kInputFragmentMicroseconds));
    // Leftover bytes of a frame from the previous source must not join the new source's bytes.
    partial_.clear();
    stream_ = source_->start();
    // On failure both stream_ and source_ end up null, so startRecording will try openInput again.
    if (!stream_ || source_->error() != QAudio::NoError) {
        stream_ = nullptr;
        source_.reset();
        return false;
    }
    connect(stream_, &QIODevice::readyRead, this, &RecorderWindow::takeAvailable);
    return true;
}

void RecorderWindow::startRecording() {
    if (state_.recording) return;
    const int index = inputList_->currentIndex();
    if (index < 0 || index >= inputs_.size()) {
        showMessage(hooks_.message,
                    "No sound input was found. Connect a microphone, then start the recorder again.");
        return;
    }
    // A missing stream_ means an earlier open failed or a failure released the input, so one more
    // open is tried.
    if (!stream_ && !openInput()) {
        inputFailed(tr("it could not be opened; another program may be holding it"));
        return;
    }
    // What the open input holds now was heard a moment before the click at most: it starts the take.
    BeginRecording(state_, format_.sampleRate(), format_.channelCount(), format_ == voiceFormat());
    takeAvailable();
    // Arms the check that the input delivers sound at all within kFirstSoundLimitMs.
    firstSoundTimer_->start(kFirstSoundLimitMs);
    displayTimer_->start();
    statusLabel_->setText(tr("Recording from %1").arg(inputs_[index].description()));
    sync();
}

void RecorderWindow::stopRecording() {
    if (!state_.recording) return;
    // Drains what is still buffered before EndRecording, so the end of the take is kept.
    takeAvailable();
    displayTimer_->stop();
    firstSoundTimer_->stop();
    EndRecording(state_);
    // The input stays open for the next take.
    const QString quiet = QString::fromStdString(QuietTakeWarning(state_));
    statusLabel_->setText(
        tr("Recorded %1. Type a name and save it.").arg(QString::fromStdString(ElapsedText(state_))) +
        (quiet.isEmpty() ? QString() : QStringLiteral("\n") + quiet));
    sync();
}

bool RecorderWindow::save(const QString& name) {
    // On failure the status and typed name stay as they were, so the user can try again.
    const bool saved = SaveRecording(state_, name.toStdString(), hooks_);
    if (saved) {
        statusLabel_->setText(tr("Saved \"%1\" in %2")
                                  .arg(QString::fromStdString(state_.savedFile),
                                       QString::fromStdString(state_.folder().string())));
        nameEdit_->clear();
    }
    sync();
    return saved;
}

void RecorderWindow::closeEvent(QCloseEvent* event) {
    // Stopping first keeps the end of the take before the unsaved check runs.
    if (state_.recording) stopRecording();
    // A take not saved would be lost with the window.
    if (HasUnsavedTake(state_) &&
        !(hooks_.ask && hooks_.ask("The take of " + ElapsedText(state_) +
                                   " has not been saved. Close the recorder and lose it?"))) {
        event->ignore();
        return;
    }
    liveView_->stop();
    releaseInput();
    EndRecording(state_);
    QWidget::closeEvent(event);
}

void RecorderWindow::takeAvailable() {
    if (!stream_) return;
    // Between takes what comes in is let go.
    if (!state_.recording) {
        // Reading everything keeps the buffer from growing between takes.
        stream_->readAll();
        partial_.clear();
        return;
    }
    // partial_ carries bytes across reads, and takeWholeFrames turns them into samples with
    // format_.
    partial_ += stream_->readAll();
    const std::vector<float> samples = takeWholeFrames(partial_, format_);
    TakeCaptured(state_, samples);
}

void RecorderWindow::inputFailed(const QString& why) {
    const QString name = inputList_->currentText();
    releaseInput();
    EndRecording(state_);
    // Drops what the failed take captured, so Save stays disabled.
    state_.captured.samples.clear();
    // An empty status lets the next setInputs write a fresh one.
    statusLabel_->clear();
    sync();
    showMessage(hooks_.message,
                tr("The sound input \"%1\" cannot be recorded from: %2.").arg(name, why).toStdString());
}

void RecorderWindow::releaseInput() {
    displayTimer_->stop();
    firstSoundTimer_->stop();
    if (source_) {
        // Disconnecting before stop() keeps the state change caused by the stop from reaching the
        // error handler.
        source_->disconnect(this);
        source_->stop();
    }
    stream_ = nullptr;
    source_.reset();
}

void RecorderWindow::sync() {
    recordButton_->setText(state_.recording ? tr("Stop") : tr("Record"));
    recordButton_->setEnabled(!inputs_.isEmpty());
    inputList_->setEnabled(!state_.recording);
    saveButton_->setEnabled(!state_.recording && state_.captured.frames() > 0);
    // For example, a fraction of 0.25 shows as 250. Between takes the meter shows 0.
    levelMeter_->setValue(state_.recording ? static_cast<int>(state_.meter.fraction() * 1000) : 0);
    clipLabel_->setVisible(state_.meter.clipping());
    timeLabel_->setText(QString::fromStdString(ElapsedText(state_)));
}

} // namespace quenmoor
