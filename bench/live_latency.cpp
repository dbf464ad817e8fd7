// How soon the recorder's live view shows a note after it starts to sound (goal: a median of 60 ms
// or less). Run with the private sound server started (source scripts/sound-server.sh;
// start_sound_server): a tone is written into the null output "Quenmoor_Test_B" after silence, and
// the view listens to its monitor "Quenmoor_Monitor_B". The time runs from the moment the output's
// play position passes the tone's first sample to the end of the first paint whose frame shows the
// tone's note: the server, the input's pieces, the analysis and the paint are inside it. The time
// from handing the first sample to the output (behind the output's own 10 ms buffer) is printed too.
//
//     live_latency [TRIALS]        prints each trial's milliseconds, then the median

#include "quenmoor/recorder/ui/live_view.h"

#include <QApplication>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

using namespace quenmoor;

namespace {

constexpr int kRate = 32000;

QAudioDevice find(const QList<QAudioDevice>& devices, const char* description) {
    for (const QAudioDevice& d : devices)
        if (d.description() == QLatin1String(description)) return d;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QAudioDevice output = find(QMediaDevices::audioOutputs(), "Quenmoor_Test_B");
    const QAudioDevice input = find(QMediaDevices::audioInputs(), "Quenmoor_Monitor_B");
    if (output.isNull() || input.isNull()) {
        std::fprintf(stderr,
                     "live_latency: start the private sound server first (scripts/sound-server.sh)\n");
        return 2;
    }

    LiveView view;
    view.resize(1920, 1080);
    view.show();
    view.listen(input);

    QAudioFormat format;
    format.setSampleRate(kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(output, format);
    sink.setBufferSize(format.bytesForDuration(10000));
    QIODevice* out = sink.start();

    // Each trial: 800 ms of silence, then 600 ms of a sung-like tone, A3 and E4 in turn.
    const std::int64_t silence = kRate * 8 / 10, tone = kRate * 6 / 10;
    std::int64_t written = 0;
    int trial = -1; // the first round only lets the streams settle
    double hz = 0;
    QString expected;
    QElapsedTimer clock;
    clock.start();
    qint64 onset = -1;
    std::int64_t onsetSample = -1;
    qint64 played = -1; // when the output's play position passed the onset
    std::vector<double> latencies, fromWrite;

    QObject::connect(&view, &LiveView::frameDrawn, [&](std::int64_t) {
        const LiveFrame* frame = view.lastFrame();
        if (onset < 0 || played < 0 || !frame || !frame->note ||
            QString::fromStdString(frame->note->name) != expected)
            return;
        const qint64 now = clock.nsecsElapsed();
        latencies.push_back(static_cast<double>(now - played) / 1e6);
        fromWrite.push_back(static_cast<double>(now - onset) / 1e6);
        std::printf("trial %d: %s %.1f ms after the output played it, %.1f ms after it was written\n", trial,
                    qPrintable(expected), latencies.back(), fromWrite.back());
        onset = played = -1;
    });

    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        // The output's play position (PulseAudio's stream time) passing the onset's sample is the
        // moment the tone starts on the output; polled every millisecond.
        if (onset >= 0 && played < 0 && sink.processedUSecs() >= onsetSample * 1000000 / kRate)
            played = clock.nsecsElapsed();
        std::vector<std::int16_t> samples(static_cast<std::size_t>(sink.bytesFree() / 2));
        for (std::int16_t& s : samples) {
            const std::int64_t at = written % (silence + tone);
            if (at == 0) {
                ++trial;
                hz = trial % 2 == 0 ? 220.0 : 329.63;
                expected = trial % 2 == 0 ? QStringLiteral("A3") : QStringLiteral("E4");
            }
            if (at == silence && trial >= 1) onset = clock.nsecsElapsed(), onsetSample = written, played = -1;
            double v = 0;
            if (at >= silence)
                for (int k = 1; k <= 10; ++k)
                    v += std::sin(2 * std::numbers::pi * k * hz * static_cast<double>(at - silence) / kRate) /
                         k;
            s = static_cast<std::int16_t>(std::lround(5000 * v));
            ++written;
        }
        if (!samples.empty())
            out->write(reinterpret_cast<const char*>(samples.data()),
                       static_cast<qint64>(samples.size() * 2));
        if (trial > trials) application.quit();
    });
    feeder.start(1);
    QTimer::singleShot((trials + 3) * 1400 + 8000, &application, &QApplication::quit);
    application.exec();

    if (latencies.empty()) {
        std::fprintf(stderr, "live_latency: no note was ever shown%s\n",
                     view.notice().isEmpty() ? "" : qPrintable(QStringLiteral(": ") + view.notice()));
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(fromWrite.begin(), fromWrite.end());
    std::printf("%zu of %d onsets shown; from the output playing the onset: median %.1f ms, fastest %.1f ms, "
                "slowest %.1f ms; from writing it: median %.1f ms\n",
                latencies.size(), trials, latencies[latencies.size() / 2], latencies.front(),
                latencies.back(), fromWrite[fromWrite.size() / 2]);
    std::fflush(nullptr);
    std::_Exit(0); // Qt 6.4's PulseAudio clean-up can crash at exit
}
