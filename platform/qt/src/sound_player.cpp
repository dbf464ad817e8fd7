#include "quenmoor/platform/qt/sound_player.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quenmoor {

namespace {

// Asked of the output; the server grants what it can (about 270 ms on PulseAudio).
constexpr qint64 kBufferMicroseconds = 500000;

// Hands out the loaded sound over and over, so that a sink pulling from it never runs dry.
class LoopingSound : public QIODevice {
  public:
    LoopingSound(const QByteArray& pcm, qsizetype frameBytes, qsizetype position, QObject* parent)
        : QIODevice(parent), pcm_(pcm), frameBytes_(frameBytes), position_(position % pcm.size()) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return pcm_.size() + QIODevice::bytesAvailable(); }
    qsizetype position() const { return position_; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 wanted = maxSize - maxSize % frameBytes_;
        qint64 done = 0;
        while (done < wanted) {
            const qint64 n = std::min<qint64>(wanted - done, pcm_.size() - position_);
            std::memcpy(data + done, pcm_.constData() + position_, static_cast<std::size_t>(n));
            done += n;
            position_ = (position_ + n) % pcm_.size();
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray pcm_;
    qsizetype frameBytes_;
    qsizetype position_;
};

// Qt's PulseAudio sink runs pending window events while it is destroyed, and a click among them
// may call this player again, halfway through a stop or a restart. So a sink is stopped at once,
// which silences it, but deleted later from the event loop, together with the sound it pulls from
// (its child), when no call of the player is under way.
struct RetireSink {
    void operator()(QAudioSink* sink) const {
        sink->stop();
        sink->deleteLater();
    }
};

} // namespace

struct SoundPlayer::Impl {
    QByteArray pcm;
    QAudioFormat format;
    // The chosen output; empty for the default output, which is looked up when playback starts.
    std::optional<QAudioDevice> device;
    std::unique_ptr<QAudioSink, RetireSink> sink;
    LoopingSound* source = nullptr; // the sink's child
    // The output the sink was opened on, and where in the sound it started.
    QByteArray openedOn;
    qsizetype startPosition = 0;
    // Between play and stop: the sound should be heard, even while its output is being replaced or
    // no output is left to open.
    bool looping = false;
    bool fallenBack = false;

    // The chosen output while it is present, else the default one.
    QAudioDevice outputDevice() const {
        if (device)
            for (const QAudioDevice& output : QMediaDevices::audioOutputs())
                if (output.id() == device->id()) return output;
        return QMediaDevices::defaultAudioOutput();
    }

    bool start(qsizetype position) {
        stop();
        if (pcm.isEmpty()) return false;
        startPosition = position % pcm.size();
        const QAudioDevice output = outputDevice();
        fallenBack = device && output.id() != device->id();
        openedOn = output.id();
        sink.reset(new QAudioSink(output, format));
        source = new LoopingSound(pcm, format.bytesPerFrame(), startPosition, sink.get());
        source->open(QIODevice::ReadOnly);
        // The sink pulls on the window's thread; a deeper buffer than Qt's default (about 145 ms)
        // carries the loop through a busy handler without a gap. The first sample is not delayed:
        // the buffer fills at once from memory.
        sink->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
        sink->start(source);
        if (sink->state() == QAudio::StoppedState) {
            stop();
            return false;
        }
        return true;
    }

    void stop() {
        source = nullptr;
        sink.reset();
    }

    bool playing() const {
        return sink && (sink->state() == QAudio::ActiveState || sink->state() == QAudio::IdleState);
    }

    // Where in the sound the listener is: the start plus what the output has played since, so that
    // a restart elsewhere neither skips the buffered sound nor repeats what was heard.
    qsizetype heardPosition() const {
        const qint64 frameBytes = format.bytesPerFrame();
        if (!sink || frameBytes <= 0) return startPosition;
        return static_cast<qsizetype>(loopFrame(startPosition / frameBytes, sink->processedUSecs(),
                                                format.sampleRate(), pcm.size() / frameBytes) *
                                      frameBytes);
    }

    // Moves a sound that should be heard to the output it should be heard on now: after the device
    // choice changed, the chosen device went or came back, the default output changed, or the sink
    // died with its device. False when no output could be opened.
    bool follow() {
        if (!looping) return true;
        if (playing() && outputDevice().id() == openedOn) return true;
        return start(heardPosition());
    }
};

SoundPlayer::SoundPlayer() : impl_(std::make_unique<Impl>()) {}

SoundPlayer::~SoundPlayer() {
    impl_->stop();
}

bool SoundPlayer::init(QWidget*) {
    return true;
}

bool SoundPlayer::setDevice(int i) {
    std::optional<QAudioDevice> chosen;
    if (i != 0) {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        if (i < 1 || i > outputs.size()) return false;
        chosen = outputs[i - 1];
    }
    impl_->device = chosen;
    impl_->fallenBack = false;
    // A sound already playing moves to the new output and carries on where it was.
    return impl_->follow();
}

bool SoundPlayer::followOutputs() {
    return impl_->follow();
}

std::vector<std::string> SoundPlayer::deviceDescriptions() const {
    std::vector<std::string> descriptions;
    for (const QAudioDevice& output : QMediaDevices::audioOutputs())
        descriptions.push_back(output.description().toStdString());
    return descriptions;
}

bool SoundPlayer::fallenBackToDefault() const {
    return impl_->fallenBack;
}

bool SoundPlayer::load(const std::filesystem::path& file) {
    impl_->stop();
    impl_->looping = false;
    impl_->pcm.clear();
    std::optional<WavSound> sound;
    try {
        sound = parseWavSound(readWholeFile(file));
    } catch (const std::exception&) { // unreadable, or too large to hold
        return false;
    }
    if (!sound || sound->pcm.empty()) return false;
    impl_->format.setSampleFormat(QAudioFormat::Int16);
    impl_->format.setChannelCount(sound->channels);
    impl_->format.setSampleRate(sound->sampleRate);
    impl_->pcm = QByteArray(reinterpret_cast<const char*>(sound->pcm.data()),
                            static_cast<qsizetype>(sound->pcm.size()));
    return true;
}

bool SoundPlayer::playLooping() {
    impl_->looping = impl_->start(0);
    return impl_->looping;
}

void SoundPlayer::stop() {
    impl_->stop();
    impl_->looping = false;
}

bool SoundPlayer::isPlaying() const {
    return impl_->playing();
}

void SoundPlayer::eject() {
    impl_->stop();
    impl_->looping = false;
    impl_->pcm.clear();
}

} // namespace quenmoor
