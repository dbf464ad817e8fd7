/*
 * Finds the test server's devices by description, records what reaches a test output through its
 * monitor input, and supplies or adds sounds for those tests. A MonitorRecorder opens its input
 * when constructed, and poll() must be called again and again to move the bytes that have arrived
 * into its sample vector. peak, loudBlocksSince and crossingRate then measure ranges of that
 * vector by sample index. Monitors polls three recorders together, and TemporaryOutput runs pactl
 * to load a null output plus a remapped input that hears it, then unloads both.
 */
#include "sound_monitor.h"

#include "quenmoor/platform/qt/sound_player.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quenmoor::test {

// Returns the first device whose description matches exactly, or nullopt when none does.
std::optional<QAudioDevice> findDevice(const QList<QAudioDevice>& devices, const QString& description) {
    for (const auto& d : devices)
        if (d.description() == description) return d;
    return std::nullopt;
}

// Searches the player's list in order and turns the 0-based position into the player's 1-based
// count, so the first description gives 1 and 0 can mean not found.
int playerIndexOf(const SoundPlayer& player, const std::string& description) {
    const std::vector<std::string> descriptions = player.deviceDescriptions();
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        if (descriptions[i] == description) return static_cast<int>(i) + 1;
    return 0;
}

// All six devices must be present; one missing output or input is enough to return false.
bool soundServerRunning() {
    const auto outputs = QMediaDevices::audioOutputs();
    const auto inputs = QMediaDevices::audioInputs();
    for (const char* x : {"A", "B", "C"}) {
        if (!findDevice(outputs, QStringLiteral("Quenmoor_Test_") + x)) return false;
        if (!findDevice(inputs, QStringLiteral("Quenmoor_Monitor_") + x)) return false;
    }
    return true;
}

// Runs a local event loop, so timers and audio notifications are still delivered while waiting;
// the single-shot timer ends that loop.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The condition is always tested at least once, and an early success returns without pausing. The
// clock is read only after a failed test, and each failure waits 10 ms, so the default limit
// allows about 500 tries.
bool waitFor(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) return false;
        pause(10);
    }
    return true;
}

MonitorRecorder::MonitorRecorder(const char* letter)
    : MonitorRecorder(QStringLiteral("Quenmoor_Monitor_") + QString::fromLatin1(letter)) {}

// When no input has this description, source_ and io_ stay null, so started() is false and poll()
// does nothing. The mono Int16 format at kRecordRate makes each 2-byte frame one sample.
MonitorRecorder::MonitorRecorder(const QString& inputDescription) {
    const auto device = findDevice(QMediaDevices::audioInputs(), inputDescription);
    if (!device) return;
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(kRecordRate);
    source_ = std::make_unique<QAudioSource>(*device, format);
    io_ = source_->start();
}

MonitorRecorder::~MonitorRecorder() {
    if (source_) source_->stop();
}

// For example, 882 new bytes become 441 samples, which is 10 ms at 44100 Hz, appended after the
// samples already held.
void MonitorRecorder::poll() {
    if (!io_) return;
    const QByteArray bytes = io_->readAll();
    const std::size_t count = static_cast<std::size_t>(bytes.size()) / 2;
    // Nothing new may leave both pointers null, which memcpy must not be given even for 0 bytes.
    if (count == 0) return;
    const std::size_t old = samples_.size();
    samples_.resize(old + count);
    std::memcpy(samples_.data() + old, bytes.constData(), count * 2);
}

// Indexes past the end are ignored, and from >= to gives 0. Widening to int before std::abs lets
// -32768 become 32768 without overflow.
int MonitorRecorder::peak(std::size_t from, std::size_t to) const {
    int p = 0;
    for (std::size_t i = from; i < to && i < samples_.size(); ++i)
        p = std::max(p, std::abs(int{samples_[i]}));
    return p;
}

// Looks at the last 4410 samples.
int MonitorRecorder::recentPeak() const {
    return size() < kFramesPer100ms ? 0 : peak(size() - kFramesPer100ms, size());
}

// Counts whole blocks of 441 samples whose peak is strictly above kLoud. For example, with 1000
// samples and from 0, the blocks start at 0 and 441, and the loop stops there because 882 + 441
// exceeds 1000.
std::size_t MonitorRecorder::loudBlocksSince(std::size_t from) const {
    std::size_t n = 0;
    for (std::size_t b = from; b + kRecordRate / 100 <= size(); b += kRecordRate / 100)
        if (peak(b, b + kRecordRate / 100) > kLoud) ++n;
    return n;
}

// The rate is crossings × 44100 / (to − from). For example, 4410 samples of a 440 Hz tone hold
// about 44 upward crossings, giving 44 × 44100 / 4410 = 440.
double MonitorRecorder::crossingRate(std::size_t from, std::size_t to) const {
    to = std::min(to, samples_.size());
    if (to <= from + 1) return 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (samples_[i - 1] < 0 && samples_[i] >= 0) ++crossings;
    return crossings * static_cast<double>(kRecordRate) / static_cast<double>(to - from);
}

namespace {

// Loads a module into the server; its index, or the empty text when it failed.
std::string loadModule(const std::string& arguments) {
    // Error output is discarded; the first line of standard output is taken as the module's index.
    FILE* pipe = popen(("pactl load-module " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {};
    char index[32] = {};
    std::string module;
    // Output that is missing or not a number reads as 0 and turns into the empty text, which
    // callers treat as failure.
    if (std::fgets(index, sizeof index, pipe)) module = std::to_string(std::atoi(index));
    pclose(pipe);
    return module == "0" ? std::string{} : module;
}

// Clearing the index means a second call, such as the destructor's after remove(), does nothing
// and reports true.
bool unloadModule(std::string& module) {
    if (module.empty()) return true;
    const bool unloaded = std::system(("pactl unload-module " + module).c_str()) == 0;
    module.clear();
    return unloaded;
}

} // namespace

EndlessSound::EndlessSound(std::function<std::int16_t(std::int64_t)> sample) : sample_(std::move(sample)) {
    open(QIODevice::ReadOnly);
}

// Fills only whole samples, so maxSize 1001 gives 500 samples and 1000 bytes. index_ carries over
// between reads, so each read continues the sound where the last one stopped.
qint64 EndlessSound::readData(char* data, qint64 maxSize) {
    const qint64 count = maxSize / 2;
    for (qint64 i = 0; i < count; ++i, ++index_) {
        const std::int16_t value = sample_(index_);
        std::memcpy(data + 2 * i, &value, 2);
    }
    return count * 2;
}

// The input is loaded only when the output was. If that second load fails, added() is still true
// while monitorModule_ stays empty.
TemporaryOutput::TemporaryOutput() {
    module_ = loadModule("module-null-sink sink_name=quenmoor_sink_gone "
                         "sink_properties=device.description=Quenmoor_Test_Gone");
    // Qt lists no output's own monitor among the inputs; a remapped copy of it is listed.
    if (!module_.empty())
        monitorModule_ = loadModule("module-remap-source master=quenmoor_sink_gone.monitor "
                                    "source_name=quenmoor_monitor_gone "
                                    "source_properties=device.description=Quenmoor_Monitor_Gone");
}

// Both unloads are attempted even when the first fails. The result is true only when neither
// failed, and a module that was never loaded counts as removed.
bool TemporaryOutput::remove() {
    const bool monitorRemoved = unloadModule(monitorModule_);
    return unloadModule(module_) && monitorRemoved;
}

void Monitors::poll() {
    a.poll();
    b.poll();
    c.poll();
}

// The targets are taken before any polling, so samples already held do not count. A recorder that
// never started never grows, so collect then fails after waitFor's 5-second default.
bool Monitors::collect(std::size_t samples) {
    const std::size_t ta = a.size() + samples, tb = b.size() + samples, tc = c.size() + samples;
    return waitFor([&] {
        poll();
        return a.size() >= ta && b.size() >= tb && c.size() >= tc;
    });
}

} // namespace quenmoor::test
