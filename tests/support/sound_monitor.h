#pragma once

// What the audio tests share: the private sound server of scripts/sound-server.sh offers three null
// outputs "Quenmoor_Test_A" to "Quenmoor_Test_C" and, for each, an input "Quenmoor_Monitor_A" to
// "Quenmoor_Monitor_C" that hears what reached it. Waits are bounded polling loops; nothing here
// depends on how fast the machine is.

#include <QAudioDevice>
#include <QIODevice>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAudioSource;

namespace quenmoor {
class SoundPlayer;
}

namespace quenmoor::test {

inline constexpr int kRecordRate = 44100;
inline constexpr int kFramesPer100ms = kRecordRate / 10;
// The test sounds peak far above this; a null output's monitor hears exact zeros when nothing
// plays there.
inline constexpr int kLoud = 5000;
inline constexpr int kSilent = 64;

std::optional<QAudioDevice> findDevice(const QList<QAudioDevice>& devices, const QString& description);
// Index, counted from 1 as the player counts, of the output with this description; 0 when missing.
int playerIndexOf(const SoundPlayer& player, const std::string& description);
bool soundServerRunning();

#define SKIP_WITHOUT_SOUND_SERVER()                                                                          \
    do {                                                                                                     \
        if (!quenmoor::test::soundServerRunning())                                                           \
            GTEST_SKIP() << "no private sound server with the Quenmoor_Test outputs is running; source "     \
                            "scripts/sound-server.sh and call start_sound_server (test.sh does)";            \
    } while (false)

// Lets the event loop run for a short while, without spinning.
void pause(int ms);
// Polls until the condition holds, for at most limitMs.
bool waitFor(const std::function<bool()>& condition, int limitMs = 5000);

// Records, as mono 16-bit samples at 44100 Hz, what reaches one of the test outputs.
class MonitorRecorder {
  public:
    explicit MonitorRecorder(const char* letter);
    // Records from the input of this description.
    explicit MonitorRecorder(const QString& inputDescription);
    ~MonitorRecorder();

    bool started() const { return io_ != nullptr; }
    // Takes in what has arrived since the last call.
    void poll();

    std::size_t size() const { return samples_.size(); }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // The largest magnitude among samples [from, to).
    int peak(std::size_t from, std::size_t to) const;
    int peakSince(std::size_t from) const { return peak(from, samples_.size()); }
    // Peak of the latest 100 ms, or 0 before that much has arrived.
    int recentPeak() const;
    // How many whole 10 ms blocks since from hold the tone.
    std::size_t loudBlocksSince(std::size_t from) const;
    // Upward zero crossings per second among samples [from, to): the pitch of a plain tone.
    double crossingRate(std::size_t from, std::size_t to) const;

  private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    std::vector<std::int16_t> samples_;
};

// An endless mono 16-bit sound for an output to pull from: sample i is sample(i).
class EndlessSound : public QIODevice {
  public:
    explicit EndlessSound(std::function<std::int16_t(std::int64_t)> sample);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 16; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::function<std::int16_t(std::int64_t)> sample_;
    std::int64_t index_ = 0;
};

// A fourth output, "Quenmoor_Test_Gone", added to the server for one test (as plugging in would);
// remove() takes it away again (as unplugging would), and so does the destructor if the test did
// not. Its input "Quenmoor_Monitor_Gone" hears what reached it.
class TemporaryOutput {
  public:
    TemporaryOutput();
    ~TemporaryOutput() { remove(); }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    static constexpr const char* kDescription = "Quenmoor_Test_Gone";
    static constexpr const char* kMonitorDescription = "Quenmoor_Monitor_Gone";
    bool added() const { return !module_.empty(); }
    // True when the output is gone.
    bool remove();

  private:
    std::string module_;
    std::string monitorModule_;
};

// Three recorders, one per test output, polled together.
struct Monitors {
    MonitorRecorder a{"A"}, b{"B"}, c{"C"};
    void poll();
    bool started() const { return a.started() && b.started() && c.started(); }
    // Keeps the recorders polled until each has taken in at least this many more samples.
    bool collect(std::size_t samples);
};

} // namespace quenmoor::test
