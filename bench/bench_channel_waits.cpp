// What the user of the main window waits for with the channels, on the private sound server of
// scripts/sound-server.sh, heard through the monitor of the output: "Generate" to the first loud
// sample, the silence a divisor change leaves in a playing channel, and "Exit" with three channels
// playing until the players are released. Each is driven through the window's own controls.

#include "bench_support.h"
#include "quenmoor/platform/qt/sound_player.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSource>
#include <QComboBox>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

constexpr int kMonitorRate = 32000;
constexpr int kLoudLevel = 1000;

std::optional<QAudioDevice> deviceCalled(const QList<QAudioDevice>& devices, const char* description) {
    for (const QAudioDevice& d : devices)
        if (d.description() == QString::fromLatin1(description)) return d;
    return std::nullopt;
}

// What reaches one test output, as it arrives.
class Monitor {
  public:
    explicit Monitor(const QAudioDevice& input) {
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(1);
        format.setSampleRate(kMonitorRate);
        source_ = std::make_unique<QAudioSource>(input, format);
        // Small fragments, so that the monitor adds little of its own delay.
        source_->setBufferSize(format.bytesForDuration(10000));
        io_ = source_->start();
    }
    // The samples that arrived since the last call.
    std::vector<std::int16_t> take() {
        const QByteArray bytes = io_->readAll();
        std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
        return samples;
    }
    bool loudArrived() {
        for (const std::int16_t s : take())
            if (std::abs(int{s}) > kLoudLevel) return true;
        return false;
    }
    // Lets events run until the monitor has heard nothing loud for quietMs.
    void drain(int quietMs) {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < quietMs) {
            QCoreApplication::processEvents();
            if (loudArrived()) quiet.restart();
            QThread::msleep(2);
        }
    }

  private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
};

// A voicing "Tone" whose spectrum holds one partial (1000 Hz), loaded in a main window.
class ToneWindow {
  public:
    ToneWindow() {
        const fs::path folder = root.program.root.matrices() / "Tone";
        fs::create_directories(folder);
        std::vector<std::uint8_t> vec(32768 * 16);
        const double parts[2] = {1000.0, -1000.0};
        std::memcpy(vec.data() + 16 * 1024, parts, 16);
        writeWholeFile(folder / "Tone.vec", vec);
        form = std::make_unique<MainWindow>(root.program);
        form->hooks().showSplash = {};
        form->hooks().message = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
        form->hooks().endProgram = [] {};
        form->show();
        form->startUp();
        form->findChild<QComboBox*>("Listings")->setCurrentIndex(0);
    }
    void click(const char* name) { form->findChild<QPushButton*>(name)->click(); }
    bool playing(int c) { return form->state().channels.rendering[c].playing(); }

    BenchRoot root;
    std::unique_ptr<MainWindow> form;
};

std::optional<Monitor> monitorOf(benchmark::State& state, const char* output) {
    const auto monitor = deviceCalled(QMediaDevices::audioInputs(), output);
    if (!monitor) {
        state.SkipWithError("no private sound server: source scripts/sound-server.sh, start_sound_server");
        return std::nullopt;
    }
    std::optional<Monitor> made;
    made.emplace(*monitor);
    // Until the monitor has run a while, its own start-up delay would be measured.
    made->drain(1500);
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "Generate" clicked in the window until the monitor hears the sound.
void BM_GenerateToSound(benchmark::State& state) {
    std::optional<Monitor> monitor = monitorOf(state, "Quenmoor_Monitor_A");
    if (!monitor) return;
    ToneWindow window;
    window.click("Compute");
    for (auto _ : state) {
        if (window.playing(1)) window.click("Generate");
        monitor->drain(300);
        const auto started = std::chrono::steady_clock::now();
        window.click("Generate");
        while (!monitor->loudArrived()) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
            if (secondsSince(started) > 5) {
                state.SkipWithError("the sound never reached the monitor");
                return;
            }
        }
        state.SetIterationTime(secondsSince(started));
    }
    if (window.playing(1)) window.click("Generate");
}
BENCHMARK(BM_GenerateToSound)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A divisor option clicked while the channel plays: the longest stretch of silence the monitor
// hears in the second after the click.
void BM_DivisorGapWhilePlaying(benchmark::State& state) {
    std::optional<Monitor> monitor = monitorOf(state, "Quenmoor_Monitor_A");
    if (!monitor) return;
    ToneWindow window;
    window.click("Compute");
    window.click("Generate");
    monitor->drain(0);
    int option = 0;
    for (auto _ : state) {
        // Heard playing first, and what came before taken away.
        const auto waitStart = std::chrono::steady_clock::now();
        while (!monitor->loudArrived() && secondsSince(waitStart) < 5) QCoreApplication::processEvents();
        monitor->take();
        option = option == 0 ? 2 : 0;
        window.form->findChild<QRadioButton*>(option == 0 ? "Divisor(0)" : "Divisor(2)")->click();
        const auto clicked = std::chrono::steady_clock::now();
        std::size_t run = 0;
        std::size_t longest = 0;
        while (secondsSince(clicked) < 1.0) {
            QCoreApplication::processEvents();
            for (const std::int16_t s : monitor->take()) {
                run = std::abs(int{s}) < 64 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            QThread::msleep(2);
        }
        // A pure tone crosses zero twice a period: runs shorter than a millisecond are the tone.
        state.SetIterationTime(longest > kMonitorRate / 1000 ? static_cast<double>(longest) / kMonitorRate
                                                             : 0.0);
    }
    window.click("Generate");
}
BENCHMARK(BM_DivisorGapWhilePlaying)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// "Exit" with the three channels playing, up to where the program would end.
void BM_ExitWithChannelsPlaying(benchmark::State& state) {
    if (!deviceCalled(QMediaDevices::audioOutputs(), "Quenmoor_Test_A")) {
        state.SkipWithError("no private sound server: source scripts/sound-server.sh, start_sound_server");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ToneWindow window;
        for (const char* name : {"Compute", "Compute2", "Compute3", "Generate", "Generate2", "Generate3"})
            window.click(name);
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300) QCoreApplication::processEvents();
        state.ResumeTiming();
        window.form->findChild<QPushButton*>("Done")->click();
        state.PauseTiming();
        window.form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExitWithChannelsPlaying)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
