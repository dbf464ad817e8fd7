// The processing window driven through its widgets on the offscreen platform: choosing, rejecting
// and deleting recordings, its questions, sound files dropped on it, the recorder, Batch Process and
// a failing run.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/processing_window/ui/processing_window.h"

#include "keyboard_use.h"
#include "tab_walk.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::vector<std::uint8_t> stereoRecording() {
    return test::waveFile(2, 32000, 16, std::vector<std::uint8_t>(400, 0));
}

class ProcessingWindowTest : public ::testing::Test {
  protected:
    void addRecording(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        test::writeFile(temp.root().waves() / name, bytes);
    }

    void open() {
        form = std::make_unique<ProcessingWindow>(program);
        form->hooks().message = [this](const std::string& text) { messages.push_back(text); };
        // The window's questions are modal boxes; unless a test answers the real ones, they are
        // answered at once.
        if (!realQuestions) {
            form->hooks().chooseForRejected = [this](const RefusedRecording&) { return rejectionChoice; };
            form->hooks().ask = [](const std::string&) { return true; };
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QListWidget* file1() const { return form->findChild<QListWidget*>("File1"); }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }
    QWidget* picture(int k) const { return form->findChild<QWidget*>(QStringLiteral("Picture%1").arg(k)); }

    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < file1()->count(); ++i) names << file1()->item(i)->text();
        return names;
    }

    void clickEntry(const QString& name) {
        const auto items = file1()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        file1()->scrollToItem(items.first());
        QTest::mouseClick(file1()->viewport(), Qt::LeftButton, {},
                          file1()->visualItemRect(items.first()).center());
    }

    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Clicks the button of this caption in the next message box that comes up, and returns the
    // box's texts.
    std::shared_ptr<QString> answerNextBox(const QString& caption) {
        auto shown = std::make_shared<QString>();
        auto* poll = new QTimer(form.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, [poll, shown, caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            *shown = box->text() + "\n" + box->informativeText();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == caption) b->click();
            poll->deleteLater();
        });
        poll->start();
        return shown;
    }

    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<ProcessingWindow> form;
    std::vector<std::string> messages;
    RejectionChoice rejectionChoice = RejectionChoice::Keep;
    bool realQuestions = false;
};

TEST_F(ProcessingWindowTest, RejectedRecordingCanOnlyBeResolvedThenAGoodOneIsAccepted) {
    addRecording("bad.wav", stereoRecording());
    addRecording("good.wav", test::toneRecording());
    open();
    rejectionChoice = RejectionChoice::Delete;
    EXPECT_EQ(listed(), QStringList({"bad.wav", "good.wav"}));
    EXPECT_FALSE(button("Sequence")->isEnabled());
    EXPECT_FALSE(button("BadFile")->isVisible());
    for (int k = 1; k <= 7; ++k) EXPECT_FALSE(picture(k)->isVisible()) << k;

    clickEntry("bad.wav");
    EXPECT_TRUE(button("BadFile")->isVisible());
    EXPECT_EQ(button("BadFile")->text(), "Incompatible .wav file - click to delete.");
    // The designed caption says only "delete": the tool tip says what is wrong and what a click offers.
    EXPECT_THAT(button("BadFile")->toolTip().toStdString(),
                AllOf(StartsWith("\"bad.wav\" cannot be processed: 32000 Hz, 2 channels, 16-bit: needs "),
                      HasSubstr("convert it"), HasSubstr("delete it or keep it")));
    EXPECT_FALSE(file1()->isEnabled());
    EXPECT_FALSE(button("Done")->isEnabled());
    EXPECT_FALSE(button("Sequence")->isEnabled());
    // It lies in front of "Record" and "Process", so a click there reaches it.
    const QRect badFile = button("BadFile")->geometry();
    EXPECT_TRUE(badFile.contains(button("Recorder")->geometry()));
    EXPECT_TRUE(badFile.contains(button("Sequence")->geometry()));
    EXPECT_EQ(form->childAt(button("Sequence")->geometry().center()), button("BadFile"));
    EXPECT_EQ(form->state().rejectedFile, "bad.wav");

    // Escape must not close the window while "Close" is disabled.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());

    click("BadFile");
    EXPECT_FALSE(fs::exists(temp.root().waves() / "bad.wav"));
    EXPECT_TRUE(fs::exists(temp.root().waves() / "good.wav"));
    EXPECT_EQ(listed(), QStringList({"good.wav"}));
    EXPECT_FALSE(button("BadFile")->isVisible());
    EXPECT_TRUE(button("BadFile")->isEnabled());
    EXPECT_TRUE(button("BadFile")->toolTip().isEmpty());
    EXPECT_TRUE(file1()->isEnabled());
    EXPECT_TRUE(button("Done")->isEnabled());
    EXPECT_FALSE(button("Sequence")->isEnabled());

    clickEntry("good.wav");
    EXPECT_EQ(form->state().processing.waveKind, WaveKind::Voice);
    EXPECT_TRUE(button("Sequence")->isEnabled());
    EXPECT_FALSE(form->state().listRefreshOn);
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(picture(k)->isVisible()) << k;
    EXPECT_FALSE(picture(7)->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProcessingWindowTest, RejectionButtonSaysWhatIsWrongAndKeepKeepsTheFile) {
    addRecording("bad.wav", stereoRecording());
    realQuestions = true;
    open();
    clickEntry("bad.wav");
    ASSERT_TRUE(button("BadFile")->isVisible());
    const auto shown = answerNextBox("Keep");
    click("BadFile");
    EXPECT_THAT(shown->toStdString(),
                StartsWith("\"bad.wav\" cannot be processed: 32000 Hz, 2 channels, 16-bit: needs mono 32000 "
                           "Hz 16-bit or mono 6000 Hz 8-bit"));
    EXPECT_THAT(shown->toStdString(), HasSubstr("Delete removes \"bad.wav\""));
    EXPECT_EQ(test::readFile(temp.root().waves() / "bad.wav"), stereoRecording());
    EXPECT_EQ(listed(), QStringList({"bad.wav"}));
    EXPECT_FALSE(button("BadFile")->isVisible());
    EXPECT_TRUE(file1()->isEnabled());
    EXPECT_TRUE(button("Done")->isEnabled());
}

TEST_F(ProcessingWindowTest, ConvertAtTheRejectionButtonChoosesTheNewRecording) {
    addRecording("a.wav", test::toneRecording());
    addRecording("b cd.wav", test::cdToneFile());
    open();
    rejectionChoice = RejectionChoice::Convert;
    clickEntry("b cd.wav");
    click("BadFile");
    // The original waits no more: it is kept in Waves/Originals, and the result line says so.
    EXPECT_EQ(listed(), QStringList({"a.wav", "b cd (2).wav"}));
    EXPECT_TRUE(fs::exists(temp.root().waves() / kOriginalsFolder / "b cd.wav"));
    EXPECT_THAT(form->findChild<QLabel*>("Result")->text().toStdString(), HasSubstr("Originals"));
    EXPECT_EQ(file1()->currentRow(), 1);
    EXPECT_TRUE(file1()->viewport()->rect().contains(file1()->visualItemRect(file1()->item(1))));
    EXPECT_TRUE(button("Sequence")->isEnabled());
}

TEST_F(ProcessingWindowTest, ProcessAsksBeforeReplacingAVoicingAndNoKeepsIt) {
    addRecording("take.wav", test::toneRecording());
    fs::create_directories(temp.root().matrices() / "take");
    test::writeFile(temp.root().matrices() / "take" / "mine.txt", {1});
    realQuestions = true;
    open();
    clickEntry("take.wav");
    const auto shown = answerNextBox("No");
    click("Sequence");
    EXPECT_THAT(shown->toStdString(), HasSubstr("The voicing \"take\" exists already."));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "take" / "mine.txt"));
    EXPECT_TRUE(fs::exists(temp.root().waves() / "take.wav"));
    EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr("Not made: The voicing \"take\" was kept."));
    EXPECT_TRUE(button("Sequence")->isEnabled());
}

TEST_F(ProcessingWindowTest, ASoundFileDroppedOnTheWindowBecomesAVoiceRecording) {
    test::TempFolder outside;
    const fs::path song = outside.path() / "phone memo.wav";
    test::writeFile(song, test::cdToneFile());
    open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song.string()))});
    const QPoint at = file1()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    EXPECT_EQ(listed(), QStringList({"phone memo.wav"}));
    EXPECT_EQ(checkWaveFile(temp.root().waves() / "phone memo.wav"), WaveKind::Voice);
    EXPECT_EQ(test::readFile(song), test::cdToneFile());
    EXPECT_TRUE(form->state().batch.enabled);
    clickEntry("phone memo.wav");
    EXPECT_TRUE(button("Sequence")->isEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProcessingWindowTest, RecordWithoutRecorderProgramSaysSoAndHidesTheTemplate) {
    addRecording("take.wav", test::toneRecording());
    open();
    click("Recorder");
    const fs::path waveTemplate = temp.root().waves() / "(voice32k).wav";
    ASSERT_THAT(messages, ElementsAre(HasSubstr(recorderProgram(temp.root()).string())));
    EXPECT_THAT(messages[0], HasSubstr("missing"));
    EXPECT_TRUE(fs::exists(waveTemplate));
    EXPECT_TRUE(isHidden(waveTemplate));
    EXPECT_TRUE(isReadOnly(waveTemplate));
    EXPECT_TRUE(form->state().listRefreshOn);

    form->refresherTick();
    EXPECT_EQ(listed(), QStringList({"take.wav"}));
    EXPECT_TRUE(button("Recorder")->isEnabled());
    EXPECT_TRUE(button("Done")->isEnabled());
}

TEST_F(ProcessingWindowTest, RecordStartsTheRecorderOnTheTemplateWithoutAShell) {
    // A stand-in recorder that writes down the one argument it was given and the folder it runs in.
    const fs::path recorder = recorderProgram(temp.root());
    const fs::path seen = temp.root().source() / "argument.txt";
    const std::string script = "#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd -P)\" > \"" +
                               seen.string() + ".part\"\nmv \"" + seen.string() + ".part\" \"" +
                               seen.string() + "\"\n";
    test::writeFile(recorder, std::vector<std::uint8_t>(script.begin(), script.end()));
    fs::permissions(recorder, fs::perms::owner_exec, fs::perm_options::add);
    open();

    click("Recorder");
    for (int i = 0; i < 200 && !fs::exists(seen); ++i) QTest::qWait(25);
    ASSERT_TRUE(fs::exists(seen)) << ::testing::PrintToString(messages);
    const auto bytes = test::readFile(seen);
    const fs::path waveTemplate = temp.root().waves() / "(voice32k).wav";
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "1|" + waveTemplate.string() + "|" + fs::canonical(temp.root().waves()).string());
    EXPECT_TRUE(messages.empty());

    // The second click finds the template in place and only starts another recorder.
    std::vector<std::vector<std::string>> starts;
    form->hooks().startProgram = [&](const fs::path& program, const std::vector<std::string>& arguments,
                                     const fs::path& workingFolder) {
        EXPECT_EQ(program, recorder);
        EXPECT_EQ(workingFolder, temp.root().waves());
        starts.push_back(arguments);
        return true;
    };
    test::writeFile(temp.root().source() / "(voice32k).wav", test::toneRecording());
    click("Recorder");
    ASSERT_THAT(starts, ElementsAre(ElementsAre(waveTemplate.string())));
    EXPECT_NE(test::readFile(waveTemplate), test::toneRecording());
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(ProcessingWindowTest, RecordWithoutTemplateSaysSoAndStartsNothing) {
    fs::remove(temp.root().source() / "(voice32k).wav");
    open();
    bool started = false;
    form->hooks().startProgram = [&](const fs::path&, const std::vector<std::string>&, const fs::path&) {
        return started = true;
    };
    click("Recorder");
    ASSERT_THAT(messages, ElementsAre(HasSubstr((temp.root().source() / "(voice32k).wav").string())));
    EXPECT_FALSE(started);
    EXPECT_FALSE(fs::exists(temp.root().waves() / "(voice32k).wav"));
}

TEST_F(ProcessingWindowTest, BatchSkipsWhatItCannotProcessAndEnds) {
    addRecording("a stereo.wav", stereoRecording());
    addRecording(",.wav", test::toneRecording()); // accepted, but its voicing name is empty
    addRecording("good.wav", test::toneRecording());
    open();
    ASSERT_TRUE(form->state().batch.enabled);
    EXPECT_FALSE(button("Batch")->isVisible());

    const auto items = Batch(form->state(), form->hooks());
    form->syncFromState();

    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].result, BatchResult::Failed);
    EXPECT_EQ(items[1].result, BatchResult::Rejected);
    EXPECT_EQ(items[2].result, BatchResult::Processed);
    EXPECT_EQ(listed(), QStringList({",.wav", "a stereo.wav"}));
    EXPECT_EQ(test::readFile(temp.root().waves() / "a stereo.wav"), stereoRecording());
    EXPECT_EQ(test::readFile(temp.root().waves() / ",.wav"), test::toneRecording());
    EXPECT_TRUE(fs::exists(temp.root().completed() / "good.wav"));
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "good" / "good (g).png"));
    EXPECT_EQ(program.processedVoicing, "good");
    EXPECT_FALSE(form->state().batchRunning);
    EXPECT_THAT(messages, ElementsAre(HasSubstr(",.wav")));
    // The window is back in the state without a selection.
    EXPECT_FALSE(button("BadFile")->isVisible());
    EXPECT_TRUE(file1()->isEnabled());
    EXPECT_TRUE(button("Done")->isEnabled());
    EXPECT_TRUE(button("Recorder")->isEnabled());
    EXPECT_FALSE(button("Sequence")->isEnabled());
}

TEST_F(ProcessingWindowTest, FailedRunShowsItsMessageAndLeavesTheWindowUsable) {
    addRecording("take.wav", test::toneRecording());
    // A template that cannot be made right: a folder stands in its place.
    fs::remove(temp.root().source() / "(silence32k).wav");
    fs::create_directory(temp.root().source() / "(silence32k).wav");
    program.processedVoicing = "earlier";
    open();
    clickEntry("take.wav");
    click("Sequence");

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("(silence32k).wav"));
    EXPECT_EQ(program.processedVoicing, "earlier");
    EXPECT_EQ(listed(), QStringList({"take.wav"}));
    EXPECT_TRUE(file1()->isEnabled());
    EXPECT_TRUE(button("Done")->isEnabled());
    EXPECT_TRUE(button("Recorder")->isEnabled());
    EXPECT_FALSE(button("Sequence")->isEnabled());
    EXPECT_TRUE(form->findChild<QTimer*>("Refresher")->isActive());
    EXPECT_TRUE(form->state().listRefreshOn);
    EXPECT_THAT(form->windowTitle().toStdString(), StartsWith("Harmonic Processing \u2014 Not made: "));
}

TEST_F(ProcessingWindowTest, TheListShowsWholeRowsAndOnlyTheChoiceAndTheTitleTellsWhatARunMade) {
    addRecording("a.wav", test::toneRecording());
    addRecording("take.wav", test::toneRecording());
    open();
    // Nothing chosen: no row looks chosen either.
    EXPECT_EQ(file1()->currentRow(), -1);
    EXPECT_TRUE(file1()->selectedItems().isEmpty());
    form->setWindowState(Qt::WindowNoState);
    for (double scale : {1.5, 2.0, 1.0}) {
        SCOPED_TRACE(scale);
        form->resize(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
        QCoreApplication::processEvents();
        EXPECT_EQ(file1()->visualItemRect(file1()->item(0)).height(), file1()->viewport()->height());
    }

    clickEntry("take.wav");
    EXPECT_EQ(file1()->currentRow(), 1);
    click("Sequence");
    EXPECT_THAT(form->windowTitle().toStdString(), StartsWith("Harmonic Processing \u2014 take made in "));
    // The tone is sung at 220 Hz: the status names its note.
    EXPECT_THAT(form->windowTitle().toStdString(), HasSubstr(" s, A3 "));
    EXPECT_THAT(form->windowTitle().toStdString(), EndsWith(" \u00A2"));
}

// A run ends with what it made on screen: the summary chart until the next choice, and a result
// line that names the voicing and the time, covers no control and grows with the window.
TEST_F(ProcessingWindowTest, ARunEndsWithItsChartAndAResultLineOverNoControl) {
    addRecording("a.wav", test::toneRecording());
    addRecording("take.wav", test::toneRecording());
    open();
    form->hooks().describeMade = [](const std::string& voicing) { return "sung note of " + voicing; };
    clickEntry("take.wav");
    click("Sequence");
    auto* result = form->findChild<QLabel*>("Result");
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_THAT(result->text().toStdString(), StartsWith("take made in "));
    EXPECT_THAT(result->text().toStdString(), EndsWith(" s, sung note of take"));
    EXPECT_TRUE(picture(7)->isVisible());

    form->setWindowState(Qt::WindowNoState);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        form->resize(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
        QCoreApplication::processEvents();
        EXPECT_NEAR(result->height(), 19 * scale, 2);
        for (QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Shape1 is the backdrop everything lies on.
            if (control == result || !control->isVisible() || control->objectName() == "Shape1") continue;
            EXPECT_FALSE(result->geometry().intersects(control->geometry()))
                << control->objectName().toStdString();
        }
    }

    // The next choice clears the chart away for the next run.
    clickEntry("a.wav");
    EXPECT_FALSE(picture(7)->isVisible());
    EXPECT_TRUE(picture(1)->isVisible());
}

// "Batch Process" stays hidden; its trigger is the context menu's item and Ctrl+B, enabled exactly
// when the command is.
TEST_F(ProcessingWindowTest, ProcessAllWaitingRecordingsIsEnabledExactlyWhenBatchIs) {
    open();
    auto* action = form->findChild<QAction*>("BatchAction");
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(button("Batch")->isVisible());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->text(), "Process all waiting recordings");

    addRecording("a.wav", test::toneRecording());
    addRecording("b.wav", test::toneRecording());
    form->close();
    open();
    EXPECT_TRUE(action = form->findChild<QAction*>("BatchAction"));
    EXPECT_TRUE(action->isEnabled());
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(fs::is_directory(temp.root().matrices() / "a"));
    EXPECT_TRUE(fs::is_directory(temp.root().matrices() / "b"));
    EXPECT_THAT(form->findChild<QLabel*>("Result")->text().toStdString(),
                StartsWith("2 of 2 recordings made"));
    EXPECT_FALSE(action->isEnabled());
}

// The one-row list's arrows share the row's height; they must still be wide enough to see and hit,
// at every window scale: a press in the lower and the upper quarter of the bar steps the list.
TEST_F(ProcessingWindowTest, TheListsScrollArrowsGrowWithTheWindowAndStepTheList) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) addRecording(name, test::toneRecording());
    open();
    form->setWindowState(Qt::WindowNoState);
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        form->resize(static_cast<int>(800 * scale), static_cast<int>(600 * scale));
        QCoreApplication::processEvents();
        QScrollBar* bar = file1()->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        EXPECT_GE(bar->width(), 20 * scale);
        EXPECT_EQ(bar->value(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() * 3 / 4));
        EXPECT_EQ(bar->value(), 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 4));
        EXPECT_EQ(bar->value(), 0);
        // Whole rows still: the wider bar narrows the rows, not their height.
        EXPECT_EQ(file1()->visualItemRect(file1()->item(0)).height(), file1()->viewport()->height());
        // Set QUENMOOR_SCREENSHOTS to a folder to keep a picture of the window at each scale.
        if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty())
            form->grab().save(
                QStringLiteral("%1/processing-window-%2.png").arg(QString::fromLocal8Bit(dir)).arg(scale));
    }
}

// Tab reaches the list and the buttons shown in reading order; while the rejected file's button
// covers "Record" and "Process", the keyboard cannot reach them either.
TEST_F(ProcessingWindowTest, TabWalksTheShownControlsInReadingOrder) {
    addRecording("bad.wav", stereoRecording());
    addRecording("good.wav", test::toneRecording());
    open();
    clickEntry("good.wav");
    EXPECT_EQ(test::tabWalk(form.get(), "File1").join(' ').toStdString(), "File1 Recorder Sequence Done");
    clickEntry("bad.wav");
    ASSERT_TRUE(button("BadFile")->isVisible());
    EXPECT_EQ(test::tabWalk(form.get(), "BadFile").join(' ').toStdString(), "BadFile");
}

TEST_F(ProcessingWindowTest, AWavesFolderThatCannotBeListedIsSaidInTheTitleAndOnTheList) {
    fs::remove_all(temp.root().waves());
    test::writeFile(temp.root().waves(), {1});
    open();
    EXPECT_EQ(file1()->count(), 0);
    EXPECT_THAT(form->windowTitle().toStdString(),
                StartsWith("Harmonic Processing \u2014 Could not list the folder"));
    EXPECT_THAT(file1()->toolTip().toStdString(), StartsWith("Could not list the folder"));

    // Once it can be listed again, the next refresh shows it and the title is the window's name.
    fs::remove(temp.root().waves());
    fs::create_directory(temp.root().waves());
    addRecording("a.wav", test::toneRecording());
    form->refresherTick();
    EXPECT_THAT(listed(), ElementsAre("a.wav"));
    EXPECT_EQ(form->windowTitle(), "Harmonic Processing");
    EXPECT_TRUE(file1()->toolTip().isEmpty());
}

// The keyboard in the window: the frame round the control that has it, a recording chosen by the
// arrow keys and Space, the list's menu at its current row by the Menu key and Shift+F10, and
// Escape closing the window.
TEST_F(ProcessingWindowTest, TheKeyboardSeesItsPlaceOpensTheMenuAtTheRowAndEscapeCloses) {
    addRecording("a.wav", test::toneRecording());
    addRecording("b.wav", test::toneRecording());
    open();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const char* name : {"File1", "Recorder", "Done"})
        EXPECT_TRUE(test::framedInFocusColour(form.get(), form->findChild<QWidget*>(name))) << name;

    // The arrow keys and Space choose a recording; the listing's refresh between them keeps the row.
    file1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(file1(), Qt::Key_Down);
    form->refresherTick();
    QTest::keyClick(file1(), Qt::Key_Space);
    EXPECT_TRUE(button("Sequence")->isEnabled());

    clickEntry("b.wav");
    file1()->setFocus(Qt::TabFocusReason);
    const QPoint row = file1()->viewport()->mapToGlobal(file1()->visualItemRect(file1()->item(1)).center());
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        const test::OpenedMenu menu = test::menuOpenedBy(file1(), key, modifiers);
        ASSERT_FALSE(menu.actions.isEmpty()) << QTest::toString(key);
        EXPECT_EQ(menu.actions.first(), QString::fromUtf8("Add recordings\u2026"));
        EXPECT_TRUE(menu.geometry.adjusted(-1, -1, 1, 1).contains(row));
    }
    QTest::keyClick(file1(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// F11 gives the window a frame at a normal size and back; the choice is kept in quenmoor.ini, so
// that the window opens framed the next time. The run keeps its window all the while.
TEST_F(ProcessingWindowTest, F11FramesTheWindowAndTheNextOneOpensFramed) {
    open();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form->isMaximized());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F11);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form->isMaximized());
    EXPECT_TRUE(form->isVisible());
    const auto ini = test::readFile(temp.root().source() / "quenmoor.ini");
    EXPECT_THAT(std::string(ini.begin(), ini.end()), HasSubstr("[ProcessingWindow]"));
    form.reset();

    open();
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form->isMaximized());
    // The layout scales to the smaller window: the bottom row stays inside it.
    const QWidget* done = button("Done");
    EXPECT_TRUE(form->rect().contains(QRect(done->mapTo(form.get(), QPoint(0, 0)), done->size())));
}

} // namespace
