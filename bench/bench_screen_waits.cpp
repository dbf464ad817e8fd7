// What the user of the main window waits for, as the user sees it: from the event to the last frame
// that changed on the screen. The window runs maximised on an X server (Xvfb with a window manager,
// QT_QPA_PLATFORM=xcb), and a second connection to the server reads the screen every few
// milliseconds on a thread of its own; a wait ends once the screen has stayed the same for half a
// second. Timed: a catalogue choice to its pictures, "Data Page", its "polar" and "chart" views.
// Beside each wait, the computation alone: the same procedure on the window's state without a
// window, as the command-line tool would run it (for the catalogue choice, the shown pictures made
// with their treatments too, but not scaled or painted).
//
// Each benchmark runs quiet (busy:0) and beside busy processes at nice 0 (busy:2, one per core of
// the build machine), so that the figures say how the waits grow under load against the
// computation. Without an X server the screen benchmarks skip.

#include "bench_support.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/viewer/data_page/data_page.h"
#include "quenmoor/viewer/data_page/polar_maps.h"
#include "quenmoor/viewer/data_page_opening.h"
#include "quenmoor/viewer/load_voicing.h"
#include "quenmoor/viewer/ui/gallery_panel.h"
#include "quenmoor/viewer/ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(3);
constexpr qint64 kSettledMs = 500;
constexpr qint64 kLimitMs = 5000;
// An iteration that a Chroma tick fell into is timed again, at most this many times.
constexpr int kTickRetries = 4;

// Processes that only spin, at the scheduler's default priority, for as long as the object lives.
class BusyProcesses {
  public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

  private:
    std::vector<pid_t> pids_;
};

// Reads the whole screen over and over and keeps the time of the last change. With
// QUENMOOR_SCREEN_FILE naming the file in which Xvfb keeps its framebuffer (Xvfb -fbdir), the
// screen is read from that file's mapping, which costs the X server nothing; otherwise through a
// request to the server, which then spends most of its time copying the screen for us. A read is
// compared with the one before byte for byte, which costs less than hashing it: the watcher
// competes for the same two cores as the window and the X server.
class ScreenWatch {
  public:
    ScreenWatch() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const QByteArray file = qgetenv("QUENMOOR_SCREEN_FILE");
        if (!file.isEmpty()) {
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            struct stat status {};
            if (fd < 0 || ::fstat(fd, &status) != 0) {
                std::cerr << "cannot read the screen file " << file.constData() << "\n";
                if (fd >= 0) ::close(fd);
                return;
            }
            mappedSize_ = static_cast<std::size_t>(status.st_size);
            void* mapped = ::mmap(nullptr, mappedSize_, PROT_READ, MAP_SHARED, fd, 0);
            ::close(fd);
            if (mapped == MAP_FAILED) return;
            mapped_ = static_cast<const std::uint8_t*>(mapped);
        }
        running_ = true;
        thread_ = std::thread([this] { watch(); });
    }
    ~ScreenWatch() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        if (mapped_) ::munmap(const_cast<std::uint8_t*>(mapped_), mappedSize_);
        xcb_disconnect(connection_);
    }
    bool working() const { return running_; }
    Clock::time_point lastChange() const { return Clock::time_point(Clock::duration(lastChange_.load())); }
    // The mean time between two reads of the screen so far, in milliseconds.
    double meanPollMs() const {
        const std::uint64_t n = reads_.load();
        const Clock::duration span{lastRead_.load() - firstRead_.load()};
        return n < 2 ? 0.0
                     : std::chrono::duration<double, std::milli>(span).count() / static_cast<double>(n - 1);
    }

  private:
    void compare(const std::uint8_t* data, std::size_t length, Clock::time_point seen) {
        if (last_.size() != length || std::memcmp(last_.data(), data, length) != 0) {
            last_.assign(data, data + length);
            lastChange_ = seen.time_since_epoch().count();
        }
        if (reads_++ == 0) firstRead_ = seen.time_since_epoch().count();
        lastRead_ = seen.time_since_epoch().count();
    }

    void watch() {
        while (running_) {
            if (mapped_) {
                compare(mapped_, mappedSize_, Clock::now());
            } else {
                const auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0,
                                                  screen_->width_in_pixels, screen_->height_in_pixels, ~0u);
                xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
                const auto seen = Clock::now();
                if (reply) {
                    compare(xcb_get_image_data(reply),
                            static_cast<std::size_t>(xcb_get_image_data_length(reply)), seen);
                    std::free(reply);
                }
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    const std::uint8_t* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::vector<std::uint8_t> last_;
    std::atomic<bool> running_{false};
    std::atomic<Clock::rep> lastChange_{0};
    std::atomic<Clock::rep> firstRead_{0}, lastRead_{0};
    std::atomic<std::uint64_t> reads_{0};
    std::thread thread_;
};

// Two processed voicings, "Bench Ah" and "Bench Oh", in a fresh root.
struct TwoVoicings {
    TwoVoicings() {
        processBenchVoicing(root.program, convertBitmapsToPng);
        fs::copy(root.program.root.matrices() / "Bench Ah", root.program.root.matrices() / "Bench Oh");
        for (const fs::directory_entry& file :
             fs::directory_iterator(root.program.root.matrices() / "Bench Oh")) {
            std::string name = file.path().filename().string();
            name.replace(0, std::string("Bench Ah").size(), "Bench Oh");
            fs::rename(file.path(), file.path().parent_path() / name);
        }
    }
    BenchRoot root;
};

// The two voicings shown in the maximised main window.
struct ShownWindow : TwoVoicings {
    ShownWindow() {
        window.hooks().showSplash = [] {};
        window.hooks().message = [](const std::string& text) { std::cerr << text << "\n"; };
        window.showMaximized();
        window.startUp();
        choose(0);
        // The tick turns the octave map's note names: its times are kept to keep it out of a wait.
        QObject::connect(window.findChild<QTimer*>("Chroma"), &QTimer::timeout, [this] { ++ticks; });
    }
    int chosen() const { return window.findChild<QComboBox*>("Listings")->currentIndex(); }
    void choose(int index) { window.findChild<QComboBox*>("Listings")->setCurrentIndex(index); }
    void click(const QString& name) { window.findChild<QPushButton*>(name)->click(); }

    MainWindow window{root.program};
    int ticks = 0;
};

// Lets the window work until the screen has stayed the same for a while since `since` or its last
// change after it; with mustChange, only once it has changed after `since`. False at the limit.
bool settle(const ScreenWatch& watch, Clock::time_point since, bool mustChange) {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < kLimitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
        const Clock::time_point last = watch.lastChange();
        if (mustChange && last <= since) continue;
        if (Clock::now() - std::max(last, since) > std::chrono::milliseconds(kSettledMs)) return true;
    }
    return false;
}

// Lets the window work until its next Chroma tick has run.
void awaitTick(ShownWindow& shown) {
    const int before = shown.ticks;
    QElapsedTimer limit;
    limit.start();
    while (shown.ticks == before && limit.elapsed() < kLimitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// Times each action from the event to the last frame it changed. Before each, undo is run and the
// screen left to settle; the event follows a Chroma tick, and an iteration that the next tick falls
// into is timed again.
void timeWaits(benchmark::State& state, const std::function<void(ShownWindow&)>& action,
               const std::function<void(ShownWindow&)>& undo) {
    ScreenWatch watch;
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !watch.working()) {
        state.SkipWithError("needs an X server: run under Xvfb with QT_QPA_PLATFORM=xcb");
        return;
    }
    ShownWindow shown;
    const BusyProcesses busy(static_cast<int>(state.range(0)));
    int retries = 0;
    for (auto _ : state) {
        for (int attempt = 0;; ++attempt) {
            const auto undone = Clock::now();
            undo(shown);
            settle(watch, undone, false);
            awaitTick(shown);
            const int ticks = shown.ticks;
            const auto event = Clock::now();
            action(shown);
            if (!settle(watch, event, true)) {
                state.SkipWithError("the screen never changed, or never settled");
                return;
            }
            if (shown.ticks != ticks && attempt < kTickRetries) {
                ++retries;
                continue;
            }
            state.SetIterationTime(std::chrono::duration<double>(watch.lastChange() - event).count());
            break;
        }
    }
    state.counters["poll_ms"] = watch.meanPollMs();
    state.counters["tick_retries"] = retries;
}

void BM_CatalogueChoiceToPictures(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.choose(1 - w.chosen()); }, [](ShownWindow&) {});
}

void BM_DataPage(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("ShowData"); }, [](ShownWindow& w) { w.click("SpectraExit"); });
}

void BM_PolarView(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("SpectraType(1)"); },
        [](ShownWindow& w) {
            if (!w.window.state().dataPage.mapsVisible) w.click("ShowData");
            w.click("SpectraType(0)");
        });
}

void BM_ChartView(benchmark::State& state) {
    timeWaits(
        state, [](ShownWindow& w) { w.click("SpectraType(2)"); },
        [](ShownWindow& w) {
            if (!w.window.state().dataPage.mapsVisible) w.click("ShowData");
            w.click("SpectraType(0)");
        });
}

// The same procedures on a viewer state without a window: no yields, and image views that are
// never shown.
struct Headless : TwoVoicings {
    Headless() {
        hooks.views = &gallery;
        state.catalogue.listings = {"Bench Ah", "Bench Oh"};
        state.catalogue.listingsChosen = 0;
        LoadVoicing(state, hooks);
        ShowData(state, hooks);
    }
    QWidget window;
    GalleryPanel gallery{&window};
    ViewerState state{root.program};
    ViewerHooks hooks;
};

void timeComputation(benchmark::State& state, const std::function<void(Headless&)>& computation) {
    Headless headless;
    const BusyProcesses busy(static_cast<int>(state.range(0)));
    for (auto _ : state) computation(headless);
}

void BM_CatalogueChoiceComputation(benchmark::State& state) {
    timeComputation(state, [](Headless& h) {
        h.state.catalogue.listingsChosen = 1 - h.state.catalogue.listingsChosen;
        LoadVoicing(h.state, h.hooks);
        for (int view = 0; view < kThumbnailCount; ++view)
            benchmark::DoNotOptimize(h.gallery.view(view)->picture());
    });
}

void BM_DataPageComputation(benchmark::State& state) {
    timeComputation(state, [](Headless& h) { ShowData(h.state, h.hooks); });
}

void BM_PolarViewComputation(benchmark::State& state) {
    timeComputation(state, [](Headless& h) {
        DataPageState& page = h.state.dataPage.page;
        SpectraTypeClicked(page, SpectraView::Polar, {});
        benchmark::DoNotOptimize(paintMapLines(page.views.polar.octaveLines));
        benchmark::DoNotOptimize(paintMapLines(page.views.polar.phaseLines));
    });
}

void BM_ChartViewComputation(benchmark::State& state) {
    timeComputation(state,
                    [](Headless& h) { SpectraTypeClicked(h.state.dataPage.page, SpectraView::Chart, {}); });
}

void screenWait(benchmark::internal::Benchmark* b) {
    b->ArgName("busy")
        ->Arg(0)
        ->Arg(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5)
        ->Repetitions(3);
    b->ReportAggregatesOnly(true);
}

void computation(benchmark::internal::Benchmark* b) {
    b->ArgName("busy")
        ->Arg(0)
        ->Arg(2)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20)
        ->Repetitions(3);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_CatalogueChoiceToPictures)->Apply(screenWait);
BENCHMARK(BM_CatalogueChoiceComputation)->Apply(computation);
BENCHMARK(BM_DataPage)->Apply(screenWait);
BENCHMARK(BM_DataPageComputation)->Apply(computation);
BENCHMARK(BM_PolarView)->Apply(screenWait);
BENCHMARK(BM_PolarViewComputation)->Apply(computation);
BENCHMARK(BM_ChartView)->Apply(screenWait);
BENCHMARK(BM_ChartViewComputation)->Apply(computation);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
