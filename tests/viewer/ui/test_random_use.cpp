// Both windows used at random, the way an impatient user would: a fixed seed, a bounded number of
// clicks, keys, choices and wheel turns on whatever control is visible and enabled, including in
// the processing window, its runs and their message boxes. Nothing may crash or hang, and every
// voicing on disk in the end is whole: each run either completed or left what was there before.

#include "quenmoor/platform/files.h"
#include "quenmoor/processing_window/ui/processing_window.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "test_support.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Takes one random action at a time on the window on top (a modal one when there is one). Each
// action first schedules the next, so the session goes on inside any modal loop an action opens.
class RandomUser {
  public:
    RandomUser(QWidget* mainWindow, unsigned seed, int budget)
        : main_(mainWindow), random_(seed), budget_(budget) {}

    void start() {
        QTimer::singleShot(0, [this] { step(); });
    }
    bool finished() const { return finished_; }
    int actions() const { return actions_; }

  private:
    void step() {
        if (actions_ >= budget_) {
            finished_ = true;
            // A modal window may still come up after the budget is spent, for instance when a click
            // lets pending events run (this step among them) before it opens a window; so the
            // closing goes on for as long as the session lives.
            closer_.callOnTimeout(&RandomUser::closeModal);
            closer_.start(5);
            closeModal();
            return;
        }
        QTimer::singleShot(1, [this] { step(); });
        ++actions_;
        act();
    }

    // Unwinds the modal loop on top, if any.
    static void closeModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::vector<QWidget*> controls(QWidget* top) const {
        std::vector<QWidget*> found;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || w->window() != top) continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QListWidget*>(w) || qobject_cast<QAbstractSlider*>(w))
                found.push_back(w);
        }
        return found;
    }

    void act() {
        QWidget* top = QApplication::activeModalWidget();
        if (!top) top = main_;
        const std::vector<QWidget*> candidates = controls(top);
        const int roll = below(100);
        if (candidates.empty() || roll < 15) return pressKey(top);
        QWidget* w = candidates[static_cast<std::size_t>(below(static_cast<int>(candidates.size())))];
        if (roll < 25) return turnWheel(w);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QTest::keyClick(combo, below(2) ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            if (list->count() == 0) return;
            QListWidgetItem* item = list->item(below(list->count()));
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            slider->setValue(slider->minimum() + below(slider->maximum() - slider->minimum() + 1));
        }
    }

    void pressKey(QWidget* top) {
        static const int keys[] = {Qt::Key_1,      Qt::Key_5,      Qt::Key_9,      Qt::Key_Exclam,
                                   Qt::Key_At,     Qt::Key_A,      Qt::Key_P,      Qt::Key_Q,
                                   Qt::Key_Left,   Qt::Key_Right,  Qt::Key_PageUp, Qt::Key_Space,
                                   Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab};
        const int key = keys[below(static_cast<int>(std::size(keys)))];
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != top) target = top;
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }

    void turnWheel(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, below(2) ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }

    QWidget* main_;
    std::mt19937 random_;
    int budget_;
    int actions_ = 0;
    bool finished_ = false;
    QTimer closer_;
};

// A voicing folder is whole when it holds exactly the three data files and the nine pictures.
bool wholeVoicing(const fs::path& folder) {
    const std::string name = folder.filename().string();
    std::vector<std::string> expected;
    for (const char* suffix : {".fft", ".vec", ".wav"}) expected.push_back(name + suffix);
    for (char letter : std::string("abcdefgpq")) expected.push_back(name + " (" + letter + ").png");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    return names == expected;
}

} // namespace

TEST(RandomUse, BothWindowsSurviveASeededSessionAndEveryVoicingIsWhole) {
    constexpr unsigned kSeed = 20040222;
    constexpr int kActions = 1500;
    // The session plays the channels' sounds, which the audio tests of other programs would hear.

    test::TempRoot temp;
    const auto voice = test::voiceFile(test::sineSamples(40000, 1000.25, 32768, 15000));
    for (const char* name : {"one.wav", "two.wav", "three, again.wav"})
        test::writeFile(temp.root().waves() / name, voice);
    test::writeFile(temp.root().waves() / "stereo.wav",
                    test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 1)));
    test::writeFile(temp.root().waves() / "silent.wav", test::voiceFile(std::vector<std::int16_t>(4000, 0)));

    ProgramState program{temp.root(), {}, {}};
    MainWindow form(program);
    int exitRequests = 0, processingWindows = 0;
    form.hooks().showSplash = [] {};
    form.hooks().endProgram = [&] { ++exitRequests; };
    form.setProcessingWindowFactory([&](ProgramState& state, QWidget* parent) {
        ++processingWindows;
        auto window = std::make_unique<ProcessingWindow>(state, parent);
        window->hooks().startProgram = [](const fs::path&, const std::vector<std::string>&, const fs::path&) {
            return true;
        };
        return std::unique_ptr<QDialog>(std::move(window));
    });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.startUp();

    RandomUser user(&form, kSeed, kActions);
    QElapsedTimer clock;
    clock.start();
    user.start();
    // A hang shows as the session not finishing in a generous time.
    while (!user.finished() || QApplication::activeModalWidget()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_LT(clock.elapsed(), 600000)
            << "the windows stopped answering after " << user.actions() << " actions";
    }
    EXPECT_EQ(user.actions(), kActions);
    RecordProperty("actions", user.actions());
    int voicings = 0;
    for (const auto& e : fs::directory_iterator(temp.root().matrices())) voicings += e.is_directory();
    std::printf("random session: %d actions, %d processing windows, %d voicings, %d exit requests, %lld ms\n",
                user.actions(), processingWindows, voicings, exitRequests,
                static_cast<long long>(clock.elapsed()));

    for (const auto& e : fs::directory_iterator(temp.root().matrices())) {
        const std::string name = e.path().filename().string();
        EXPECT_NE(name.front(), '.') << "a staging folder stayed behind: " << name;
        if (e.is_directory() && name != "!source") EXPECT_TRUE(wholeVoicing(e.path())) << name;
    }
    // Every recording is either still waiting or done, never lost.
    for (const char* name : {"one.wav", "two.wav", "three, again.wav"})
        EXPECT_TRUE(fs::exists(temp.root().waves() / name) != fs::exists(temp.root().completed() / name))
            << name;
}
