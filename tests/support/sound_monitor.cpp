#include "sound_monitor.h"

#include "quenmoor/platform/sound_player.h"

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

std::optional<QAudioDevice> findDevice(const QList<QAudioDevice>& devices, const QString& description) {
    for (const auto& d : devices)
        if (d.description() == description) return d;
    return std::nullopt;
}

int playerIndexOf(const SoundPlayer& player, const std::string& description) {
    for (int i = 1; i <= player.DSGetNumberOfDevices(); ++i)
        if (player.DSGetDeviceDescription(i) == description) return i;
    return 0;
}

bool soundServerRunning() {
    const auto outputs = QMediaDevices::audioOutputs();
    const auto inputs = QMediaDevices::audioInputs();
    for (const char* x : {"A", "B", "C"}) {
        if (!findDevice(outputs, QStringLiteral("Quenmoor_Test_") + x)) return false;
        if (!findDevice(inputs, QStringLiteral("Quenmoor_Monitor_") + x)) return false;
    }
    return true;
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) return false;
        pause(10);
    }
    return true;
}

MonitorRecorder::MonitorRecorder(const char* letter) {
    const auto device =
        findDevice(QMediaDevices::audioInputs(), QStringLiteral("Quenmoor_Monitor_") + letter);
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

int MonitorRecorder::peak(std::size_t from, std::size_t to) const {
    int p = 0;
    for (std::size_t i = from; i < to && i < samples_.size(); ++i)
        p = std::max(p, std::abs(int{samples_[i]}));
    return p;
}

int MonitorRecorder::recentPeak() const {
    return size() < kFramesPer100ms ? 0 : peak(size() - kFramesPer100ms, size());
}

std::size_t MonitorRecorder::loudBlocksSince(std::size_t from) const {
    std::size_t n = 0;
    for (std::size_t b = from; b + kRecordRate / 100 <= size(); b += kRecordRate / 100)
        if (peak(b, b + kRecordRate / 100) > kLoud) ++n;
    return n;
}

double MonitorRecorder::crossingRate(std::size_t from, std::size_t to) const {
    to = std::min(to, samples_.size());
    if (to <= from + 1) return 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (samples_[i - 1] < 0 && samples_[i] >= 0) ++crossings;
    return crossings * static_cast<double>(kRecordRate) / static_cast<double>(to - from);
}

TemporaryOutput::TemporaryOutput() {
    FILE* pipe = popen("pactl load-module module-null-sink sink_name=quenmoor_sink_gone "
                       "sink_properties=device.description=Quenmoor_Test_Gone 2>/dev/null",
                       "r");
    if (!pipe) return;
    char module[32] = {};
    if (std::fgets(module, sizeof module, pipe)) module_ = std::to_string(std::atoi(module));
    pclose(pipe);
    if (module_ == "0") module_.clear();
}

bool TemporaryOutput::remove() {
    if (module_.empty()) return true;
    const bool removed = std::system(("pactl unload-module " + module_).c_str()) == 0;
    module_.clear();
    return removed;
}

void Monitors::poll() {
    a.poll();
    b.poll();
    c.poll();
}

bool Monitors::collect(std::size_t samples) {
    const std::size_t ta = a.size() + samples, tb = b.size() + samples, tc = c.size() + samples;
    return waitFor([&] {
        poll();
        return a.size() >= ta && b.size() >= tb && c.size() >= tc;
    });
}

} // namespace quenmoor::test
