// What the user of the main window waits for, as the user sees it: from the event to the last frame
// that changed on the screen. The window runs maximised on an X server (Xvfb with a window manager,
// QT_QPA_PLATFORM=xcb), and a second connection to the server reads the screen every few
// milliseconds on a thread of its own; a wait ends once the screen has stayed the same for half a
// second. Timed: a catalogue choice to its pictures, "Data Page", its "polar" and "chart" views.
// Without an X server the benchmarks skip.

#include "bench_support.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using namespace quenmoor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(3);
constexpr qint64 kSettledMs = 500;
constexpr qint64 kLimitMs = 5000;

// Reads the whole screen over and over and keeps the time of the last change.
class ScreenWatch {
  public:
    ScreenWatch() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        running_ = true;
        thread_ = std::thread([this] { watch(); });
    }
    ~ScreenWatch() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        xcb_disconnect(connection_);
    }
    bool working() const { return running_; }
    Clock::time_point lastChange() const { return Clock::time_point(Clock::duration(lastChange_.load())); }

  private:
    void watch() {
        std::uint64_t last = 0;
        while (running_) {
            const auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0,
                                              screen_->width_in_pixels, screen_->height_in_pixels, ~0u);
            xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
            const auto seen = Clock::now();
            if (reply) {
                const std::uint8_t* data = xcb_get_image_data(reply);
                const int length = xcb_get_image_data_length(reply);
                std::uint64_t hash = 14695981039346656037ull;
                for (int i = 0; i < length; i += 4)
                    hash = (hash ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16)) * 1099511628211ull;
                if (hash != last) {
                    last = hash;
                    lastChange_ = seen.time_since_epoch().count();
                }
                std::free(reply);
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::atomic<bool> running_{false};
    std::atomic<Clock::rep> lastChange_{0};
    std::thread thread_;
};

// Two processed voicings shown in the maximised main window.
struct ShownWindow {
    ShownWindow() {
        processBenchVoicing(root.program, convertBitmapsToPng);
        fs::copy(root.program.root.matrices() / "Bench Ah", root.program.root.matrices() / "Bench Oh");
        for (const fs::directory_entry& file :
             fs::directory_iterator(root.program.root.matrices() / "Bench Oh")) {
            std::string name = file.path().filename().string();
            name.replace(0, std::string("Bench Ah").size(), "Bench Oh");
            fs::rename(file.path(), file.path().parent_path() / name);
        }
        window.hooks().showSplash = [] {};
        window.hooks().message = [](const std::string& text) { std::cerr << text << "\n"; };
        window.showMaximized();
        window.startUp();
        choose(0);
    }
    void choose(int index) { window.findChild<QComboBox*>("Listings")->setCurrentIndex(index); }
    void click(const QString& name) { window.findChild<QPushButton*>(name)->click(); }

    BenchRoot root;
    MainWindow window{root.program};
};

// Lets the window work until the screen has stayed the same for a while; false at the limit.
bool settle(const ScreenWatch& watch) {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < kLimitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
        if (Clock::now() - watch.lastChange() > std::chrono::milliseconds(kSettledMs)) return true;
    }
    return false;
}

// Times each action from the event to the last frame it changed; before each, undo is run and the
// screen left to settle.
void timeWaits(benchmark::State& state, const std::function<void(ShownWindow&)>& action,
               const std::function<void(ShownWindow&)>& undo) {
    ScreenWatch watch;
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !watch.working()) {
        state.SkipWithError("needs an X server: run under Xvfb with QT_QPA_PLATFORM=xcb");
        return;
    }
    ShownWindow shown;
    for (auto _ : state) {
        undo(shown);
        settle(watch);
        const auto event = Clock::now();
        action(shown);
        if (!settle(watch)) {
            state.SkipWithError("the screen never settled");
            return;
        }
        state.SetIterationTime(
            std::max(0.0, std::chrono::duration<double>(watch.lastChange() - event).count()));
    }
}

void BM_CatalogueChoiceToPictures(benchmark::State& state) {
    int next = 1;
    timeWaits(
        state, [&](ShownWindow& w) { w.choose(next); }, [&](ShownWindow&) { next = 1 - next; });
}

void BM_DataPage(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("ShowData"); }, [](ShownWindow& w) { w.click("SpectraExit"); });
}

void BM_PolarView(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("SpectraType(1)"); },
        [](ShownWindow& w) {
            if (!w.window.state().dataPage.visible) w.click("ShowData");
            w.click("SpectraType(0)");
        });
}

void BM_ChartView(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("SpectraType(2)"); },
        [](ShownWindow& w) {
            if (!w.window.state().dataPage.visible) w.click("ShowData");
            w.click("SpectraType(0)");
        });
}

BENCHMARK(BM_CatalogueChoiceToPictures)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DataPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PolarView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ChartView)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
