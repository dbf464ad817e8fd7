// The three rendering channels in the main window, driven through their controls: where each
// channel is heard (recorded from the monitors of the private sound server's outputs), the divisor
// switch while playing, the loop point, device choices across a restart, outputs plugged in, taken
// away and made the default while a channel plays, and the controls of one channel never touching
// another's.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/sound_player.h"
#include "quenmoor/viewer/ui/channel_panel.h"
#include "quenmoor/viewer/ui/main_window.h"

#include "sound_monitor.h"
#include "test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;
using namespace quenmoor::test;

namespace {

// The single partial of the test voicing: bin 1024, 1000 Hz; the divisors lower it to 500 Hz (÷2)
// and 250 Hz (÷4).
constexpr int kToneBin = 1024;

// A voicing "Tone" whose spectrum holds one partial in both parts, with a reinforcement noise file.
void makeToneVoicing(const RootFolder& root) {
    const fs::path folder = root.matrices() / "Tone";
    fs::create_directories(folder);
    // Room for 32768 bins of 16 bytes each; the memcpy below fills bin 1024 at byte offset 16 ×
    // 1024 = 16384 with two doubles, and every other bin stays zero.
    std::vector<std::uint8_t> vec(32768 * 16);
    // Both parts are nonzero, so the partial is found whether a channel reads the real or the
    // imaginary half.
    const double parts[2] = {1000.0, -1000.0};
    std::memcpy(vec.data() + 16 * kToneBin, parts, 16);
    writeFile(folder / "Tone.vec", vec);
    std::vector<std::uint8_t> noise(131072);
    // Multiplying by the odd number 37 and truncating to a byte runs through all 256 byte values
    // in every 256 bytes, so the noise is never silent.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37);
    writeFile(folder / "Tone.wav", waveFile(2, 32000, 16, noise));
}

class ChannelPanelsTest : public ::testing::Test {
  protected:
    // Each test starts from a fresh root that already holds the voicing "Tone".
    ChannelPanelsTest() { makeToneVoicing(temp.root()); }

    // The splash hook is cleared and messages are collected instead of shown; the window must be
    // exposed before MainWindow::startUp runs.
    void startUp() {
        form = std::make_unique<MainWindow>(program);
        form->hooks().showSplash = {};
        form->hooks().message = [this](const std::string& text) { messages.push_back(text); };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->startUp();
    }

    // Index 0 is "Tone", which comes first even when "Tone2" is listed beside it.
    void startAndLoad() {
        startUp();
        combo("Listings")->setCurrentIndex(0);
        ASSERT_EQ(form->state().loaded.voicingName, "Tone");
    }

    // A missing widget is recorded as a failure that names it.
    template <typename T> T* widget(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* combo(const char* name) { return widget<QComboBox>(name); }
    // A click on a disabled button does nothing, so the assertion keeps a silent no-op from
    // passing as a press.
    void click(const char* name) {
        QPushButton* button = widget<QPushButton>(name);
        ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
        button->click();
    }
    // Loads the voicing, computes the primary channel and plays it while the monitor listens.
    void playPrimary(MonitorRecorder& a) {
        startAndLoad();
        click("Compute");
        ASSERT_TRUE(a.started());
        click("Generate");
    }
    // findText gives -1 for a description the list does not hold, which the assertion turns into a
    // failure naming it.
    void chooseDevice(const char* list, const char* description) {
        const int index = combo(list)->findText(QString::fromLatin1(description));
        ASSERT_GE(index, 0) << description;
        combo(list)->setCurrentIndex(index);
    }
    // The check confirms that the click took, since a radio button ignores clicks while it is
    // disabled.
    void chooseDivisor(const char* option) {
        QRadioButton* button = widget<QRadioButton>(option);
        button->click();
        ASSERT_TRUE(button->isChecked());
    }
    // Called with channel numbers 1 to 3, the same numbers form->player takes.
    const RenderingChannel& channel(int c) { return form->state().channels.rendering[c]; }

    TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    std::unique_ptr<MainWindow> form;
    std::vector<std::string> messages;
};

// The pitch heard in the latest 200 ms.
double recentPitch(const MonitorRecorder& m) {
    // Two blocks of 100 ms; with fewer frames recorded it returns 0, which near never accepts for
    // a positive pitch.
    const std::size_t span = 2 * kFramesPer100ms;
    return m.size() < span ? 0 : m.crossingRate(m.size() - span, m.size());
}

// A 5% window: near(p, 500.0) holds only for 475 < p < 525.
bool near(double pitch, double expected) {
    return std::fabs(pitch - expected) < 0.05 * expected;
}

TEST_F(ChannelPanelsTest, SecondaryChannelPlaysOnItsOwnDeviceOnlyUntilSilenced) {
    SKIP_WITHOUT_SOUND_SERVER();
    startAndLoad();
    chooseDevice("Devices2", "Quenmoor_Test_B");
    // The file holds one line per secondary channel, channel 2's device first, and each line ends
    // in CRLF; channel 3 has no choice yet, so its line is empty.
    EXPECT_EQ(readFile(temp.root().source() / "device.cfg"),
              (std::vector<std::uint8_t>{'Q', 'u', 'e', 'n', 'm', 'o', 'o', 'r', '_', 'T', 'e', 's', 't', '_',
                                         'B', '\r', '\n', '\r', '\n'}));

    // Jump2 brings up channel 2's panel; the secondary controls are used through it.
    click("Jump2");
    EXPECT_TRUE(widget<QWidget>("Channel2")->isVisible());
    click("Compute2");
    EXPECT_EQ(widget<QLabel>("Partials2")->text(), "Partials ( r ): 1");

    // Monitors on all three outputs start before Generate2, so any sound leaking to A or C is
    // recorded from the first frame.
    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    click("Generate2");
    EXPECT_EQ(widget<QPushButton>("Generate2")->text(), "Silence Aural Rendering");
    // The density bar is locked while its channel plays.
    EXPECT_FALSE(widget<QScrollBar>("Density2")->isEnabled());
    ASSERT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.b.recentPeak() > kLoud;
    })) << "channel 2 was not heard on Quenmoor_Test_B";
    // 300 ms more is recorded, so peakSince(0) covers the whole time channel 2 played.
    ASSERT_TRUE(monitors.collect(3 * kFramesPer100ms));
    EXPECT_TRUE(form->player(2).isPlaying());
    EXPECT_LT(monitors.a.peakSince(0), kSilent) << "channel 2 reached Quenmoor_Test_A";
    EXPECT_LT(monitors.c.peakSince(0), kSilent) << "channel 2 reached Quenmoor_Test_C";

    click("Generate2");
    EXPECT_FALSE(form->player(2).isPlaying());
    EXPECT_EQ(widget<QPushButton>("Generate2")->text(), "Generate Aural Rendering");
    // Silence must actually reach the output, not just the button caption and the player state.
    EXPECT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.b.recentPeak() < kSilent;
    })) << "channel 2 went on after it was silenced";
}

TEST_F(ChannelPanelsTest, ThreeChannelsPlayAtOnceEachOnItsOwnDevice) {
    SKIP_WITHOUT_SOUND_SERVER();
    startAndLoad();
    // The primary channel plays on the default output, Quenmoor_Test_A.
    chooseDevice("Devices2", "Quenmoor_Test_B");
    chooseDevice("Devices3", "Quenmoor_Test_C");
    // Channel 2 at ÷2 and channel 3 at ÷4 give each output a distinct pitch, so a channel on the
    // wrong device would show up as the wrong frequency.
    chooseDivisor("Divisor2(2)");
    chooseDivisor("Divisor3(4)");
    for (const char* name : {"Compute", "Compute2", "Compute3"}) click(name);

    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    for (const char* name : {"Generate", "Generate2", "Generate3"}) click(name);
    ASSERT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.a.recentPeak() > kLoud && monitors.b.recentPeak() > kLoud &&
               monitors.c.recentPeak() > kLoud;
    })) << "not every channel was heard";
    // Another 300 ms is gathered after all three are loud, so the 200 ms pitch window holds only
    // steady sound.
    ASSERT_TRUE(monitors.collect(3 * kFramesPer100ms));
    // Each output carries its own channel's pitch: ÷1, ÷2 and ÷4 of 1000 Hz.
    EXPECT_PRED2(near, recentPitch(monitors.a), 1000.0);
    EXPECT_PRED2(near, recentPitch(monitors.b), 500.0);
    EXPECT_PRED2(near, recentPitch(monitors.c), 250.0);

    // Silencing one leaves the others playing.
    click("Generate2");
    // B must fall silent before A and C are judged, so their loudness is measured after the
    // change.
    ASSERT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.b.recentPeak() < kSilent;
    }));
    ASSERT_TRUE(monitors.collect(2 * kFramesPer100ms));
    EXPECT_GT(monitors.a.recentPeak(), kLoud);
    EXPECT_GT(monitors.c.recentPeak(), kLoud);
    // The two channels still playing are stopped, leaving the outputs quiet for the next test.
    click("Generate");
    click("Generate3");
}

// Choosing another voicing takes every Silence button away; the sounds of the voicing left behind
// must go with them.
TEST_F(ChannelPanelsTest, ChoosingAnotherVoicingSilencesEveryChannel) {
    SKIP_WITHOUT_SOUND_SERVER();
    // The copied files are renamed after the new folder, so "Tone2" holds Tone2.vec and Tone2.wav
    // as a voicing is laid out.
    fs::copy(temp.root().matrices() / "Tone", temp.root().matrices() / "Tone2");
    fs::rename(temp.root().matrices() / "Tone2" / "Tone.vec", temp.root().matrices() / "Tone2" / "Tone2.vec");
    fs::rename(temp.root().matrices() / "Tone2" / "Tone.wav", temp.root().matrices() / "Tone2" / "Tone2.wav");
    startAndLoad();
    chooseDevice("Devices2", "Quenmoor_Test_B");
    for (const char* name : {"Compute", "Compute2"}) click(name);
    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    for (const char* name : {"Generate", "Generate2"}) click(name);
    ASSERT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.a.recentPeak() > kLoud && monitors.b.recentPeak() > kLoud;
    })) << "the channels were not heard";

    // Index 1 is "Tone2"; choosing it unloads "Tone" while channels 1 and 2 play.
    combo("Listings")->setCurrentIndex(1);
    ASSERT_EQ(form->state().loaded.voicingName, "Tone2");
    // Channel 3 never played, yet it too must show both captions reset.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(form->player(c).isPlaying()) << c;
        EXPECT_EQ(channel(c).playCaption, kGenerateCaption) << c;
        EXPECT_EQ(channel(c).computeCaption, kComputeCaption) << c;
    }
    EXPECT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.a.recentPeak() < kSilent && monitors.b.recentPeak() < kSilent;
    })) << "a channel of the voicing left behind went on playing";
}

TEST_F(ChannelPanelsTest, DivisorClickWhilePlayingSwitchesTheSoundAndKeepsPlaying) {
    SKIP_WITHOUT_SOUND_SERVER();
    MonitorRecorder a("A");
    playPrimary(a);
    // Kept so the switch of divisor can be checked not to restart the play clock.
    const double started = channel(1).playStart;
    ASSERT_TRUE(waitFor([&] {
        a.poll();
        return a.recentPeak() > kLoud && near(recentPitch(a), 1000.0);
    })) << "heard "
        << recentPitch(a) << " Hz";

    // While playing, the Compute button shows the elapsed time; the tick refreshes it.
    form->chromaTick();
    EXPECT_TRUE(widget<QPushButton>("Compute")->text().startsWith("Elapsed Time: 0m"));
    chooseDivisor("Divisor(2)");
    // The file name carries the channel's letter and the divisor: channel 1 at ÷2 reads
    // device_a32k.dv2.
    EXPECT_EQ(channel(1).channelFile, "device_a32k.dv2");
    EXPECT_EQ(channel(1).playStart, started);
    EXPECT_TRUE(form->player(1).isPlaying());
    EXPECT_TRUE(waitFor([&] {
        a.poll();
        return a.recentPeak() > kLoud && near(recentPitch(a), 500.0);
    })) << "heard "
        << recentPitch(a) << " Hz after the switch to ÷2";
    EXPECT_EQ(widget<QPushButton>("Generate")->text(), "Silence Aural Rendering");

    click("Generate");
    // Once silenced, the Compute button gets back its own caption in place of the elapsed time.
    EXPECT_EQ(widget<QPushButton>("Compute")->text(), "Compute Aural Rendering");
    EXPECT_TRUE(waitFor([&] {
        a.poll();
        return a.recentPeak() < kSilent;
    }));
}

TEST_F(ChannelPanelsTest, TheLoopPointHasNoGapOrClick) {
    SKIP_WITHOUT_SOUND_SERVER();
    MonitorRecorder a("A");
    playPrimary(a);
    std::size_t onset = 0;
    ASSERT_TRUE(waitFor([&] {
        a.poll();
        // onset lives outside the lambda, so each poll resumes scanning where the last one
        // stopped.
        for (; onset < a.size(); ++onset)
            if (std::abs(int{a.samples()[onset]}) > kLoud) return true;
        return false;
    }));
    // Three loop points of the 1.024 s rendering and a little more, recorded without a break.
    const std::size_t length = static_cast<std::size_t>(3.3 * kRecordRate);
    // The wait is allowed 8000 ms, enough to record more than three seconds of sound.
    ASSERT_TRUE(waitFor(
        [&] {
            a.poll();
            return a.size() >= onset + length;
        },
        8000));
    click("Generate");

    const int amplitude = a.peak(onset, onset + length);
    // The steepest step of a 1000 Hz sine recorded at 44100 Hz; a click at the loop point would
    // jump further.
    const double steepest = amplitude * 2 * 3.14159265358979 * 1000.0 / kRecordRate;
    int quietBlocks = 0;
    double largestStep = 0;
    // At 44100 frames a second, a block is 220 frames.
    const std::size_t block = kRecordRate / 200; // 5 ms
    // Only whole blocks are checked, so a short tail at the end cannot count as a gap.
    for (std::size_t b = onset; b + block <= onset + length; b += block)
        if (a.peak(b, b + block) < amplitude / 2) ++quietBlocks;
    for (std::size_t i = onset + 1; i < onset + length; ++i)
        largestStep = std::max(largestStep, std::fabs(double(a.samples()[i]) - a.samples()[i - 1]));
    EXPECT_EQ(quietBlocks, 0) << "gaps in the looped sound";
    // The 1.5 margin allows for noise on a clean sine, while a jump at the seam would go well past
    // it.
    EXPECT_LT(largestStep, 1.5 * steepest) << "a click in the looped sound";
}

TEST_F(ChannelPanelsTest, DeviceChoicesSurviveARestart) {
    SKIP_WITHOUT_SOUND_SERVER();
    startUp();
    chooseDevice("Devices2", "Quenmoor_Test_C");
    chooseDevice("Devices3", "Quenmoor_Test_B");
    // Destroying the window ends the first run; the second run shares the same program state and
    // root.
    form.reset();

    startAndLoad();
    EXPECT_EQ(combo("Devices2")->currentText(), "Quenmoor_Test_C");
    EXPECT_EQ(combo("Devices3")->currentText(), "Quenmoor_Test_B");
    // Jump3 replaces the panel Jump2 brought up, so only channel 3 stays visible.
    click("Jump2");
    click("Jump3");
    EXPECT_FALSE(widget<QWidget>("Channel2")->isVisible());
    EXPECT_TRUE(widget<QWidget>("Channel3")->isVisible());
    click("Compute3");
    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    click("Generate3");
    // Channel 3 was restored to Quenmoor_Test_B, so it must be heard on B and never on C.
    EXPECT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.b.recentPeak() > kLoud;
    })) << "channel 3 was not heard on its restored device";
    EXPECT_LT(monitors.c.peakSince(0), kSilent);
    click("Generate3");
    // Return1 goes back to the primary channel and hides channel 3.
    click("Return1");
    EXPECT_FALSE(widget<QWidget>("Channel3")->isVisible());
}

// This test needs no sound server: it only computes and reads controls.
TEST_F(ChannelPanelsTest, DensityChangeAndShiftKeyTouchOnlyTheirOwnChannel) {
    startAndLoad();
    for (const char* name : {"Compute", "Compute2", "Compute3"}) click(name);
    click("Jump2");

    QScrollBar* density2 = widget<QScrollBar>("Density2");
    // A density of 16384 reads as dividend 2.000 and drops the computed result: the partials count
    // is cleared, Compute2 is enabled again and Generate2 is disabled until the next compute.
    density2->setValue(16384);
    EXPECT_EQ(widget<QLabel>("Dividend2")->text(), "Dividend: 2.000");
    EXPECT_EQ(widget<QLabel>("Partials2")->text(), "Partials ( r ):");
    EXPECT_TRUE(widget<QPushButton>("Compute2")->isEnabled());
    EXPECT_FALSE(widget<QPushButton>("Generate2")->isEnabled());
    // Channels 1 and 3 keep their computed state: Compute stays disabled, Generate stays enabled,
    // and the partials count is still 1.
    for (int c : {1, 3}) {
        EXPECT_FALSE(channel(c).computeEnabled) << c;
        EXPECT_TRUE(channel(c).playEnabled) << c;
        EXPECT_EQ(channel(c).real.partials, "Partials ( r ): 1") << c;
    }

    // Shift+Right: the imaginary bar takes the value from before the key, then the key moves it.
    density2->setFocus();
    // With Shift held, the imaginary bar is set to 16384 and the real bar then moves on to 16385.
    QTest::keyClick(density2, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(density2->value(), 16385);
    EXPECT_EQ(widget<QScrollBar>("iDensity2")->value(), 16384);
    EXPECT_EQ(widget<QLabel>("iDividend2")->text(), "Dividend: 2.000");
    QTest::keyClick(density2, Qt::Key_Right);
    EXPECT_EQ(widget<QScrollBar>("iDensity2")->value(), 16384) << "no Shift, no copy";
    // Channel 3's imaginary value is still zero, so the copy stayed in channel 2.
    EXPECT_EQ(channel(3).imaginary.value, 0);
}

TEST_F(ChannelPanelsTest, AFileThatCannotBeLoadedSilencesOnlyItsChannelAndSaysSo) {
    startAndLoad();
    click("Compute");
    click("Compute2");
    // Channel 2's computed file at ÷1 is overwritten with junk after Compute2, so the failure
    // comes at Generate2.
    writeFile(temp.root().ephemeral() / "device_b32k.dv1", {'j', 'u', 'n', 'k'});
    click("Jump2");
    click("Generate2");
    EXPECT_FALSE(form->player(2).isPlaying());
    QPushButton* generate2 = widget<QPushButton>("Generate2");
    EXPECT_EQ(generate2->text(), "Generate Aural Rendering");
    // The tooltip names the file that could not be loaded.
    EXPECT_TRUE(generate2->toolTip().contains("device_b32k.dv1")) << generate2->toolTip().toStdString();
    EXPECT_TRUE(widget<QScrollBar>("Density2")->isEnabled());
    // Channel 1's button gets no such notice, and its channel can still play.
    EXPECT_FALSE(widget<QPushButton>("Generate")->toolTip().contains("device_"));
    EXPECT_TRUE(channel(1).playEnabled);
}

TEST_F(ChannelPanelsTest, AChosenOutputThatWentAwayPlaysOnTheDefaultAndTheListSaysSo) {
    SKIP_WITHOUT_SOUND_SERVER();
    TemporaryOutput gone;
    ASSERT_TRUE(gone.added());
    // The new output must show in the system's device list before the window can offer it.
    ASSERT_TRUE(waitFor(
        [] { return findDevice(QMediaDevices::audioOutputs(), TemporaryOutput::kDescription).has_value(); }));
    startAndLoad();
    chooseDevice("Devices2", TemporaryOutput::kDescription);
    click("Jump2");
    click("Compute2");
    // The chosen output is taken away after compute and before play.
    ASSERT_TRUE(gone.remove());
    ASSERT_TRUE(waitFor([] {
        return !findDevice(QMediaDevices::audioOutputs(), TemporaryOutput::kDescription).has_value();
    }));

    // A recorder on A, the server's default output, catches channel 2 once its own output is gone.
    MonitorRecorder a("A"); // the server's default output
    ASSERT_TRUE(a.started());
    click("Generate2");
    EXPECT_TRUE(waitFor([&] {
        a.poll();
        return a.recentPeak() > kLoud;
    })) << "channel 2 was not heard on the default output";
    // The tooltip is checked after a tick.
    form->chromaTick();
    EXPECT_TRUE(combo("Devices2")->toolTip().startsWith("Default output: "))
        << combo("Devices2")->toolTip().toStdString();
    click("Generate2");
}

TEST_F(ChannelPanelsTest, AStoredDeviceThatIsGoneIsShownAsReplacedByTheDefault) {
    // "Gone" is stored for channel 2 and an empty line for channel 3, and no output has that name.
    writeFile(temp.root().source() / "device.cfg", {'G', 'o', 'n', 'e', '\r', '\n', '\r', '\n'});
    startUp();
    // With its stored device missing, the list selects nothing and explains why in the tooltip.
    EXPECT_EQ(combo("Devices2")->currentIndex(), -1);
    EXPECT_TRUE(combo("Devices2")->toolTip().contains("\"Gone\" is not present"))
        << combo("Devices2")->toolTip().toStdString();
    EXPECT_TRUE(combo("Devices3")->toolTip().isEmpty());
    // qgetenv gives an empty array when the variable is unset, so a screenshot is saved only when
    // a folder is named.
    if (const QByteArray dir = qgetenv("QUENMOOR_SCREENSHOTS"); !dir.isEmpty())
        form->channelPanel(2).grab().save(QString::fromLocal8Bit(dir) + "/channel-panel-device-gone.png");
}

TEST_F(ChannelPanelsTest, OutputsThatComeAndGoWhilePlayingAreFollowed) {
    SKIP_WITHOUT_SOUND_SERVER();
    startAndLoad();
    chooseDevice("Devices3", "Quenmoor_Test_C");
    // True when the list offers the temporary output.
    const auto listed = [this](const char* list) {
        return combo(list)->findText(QString::fromLatin1(TemporaryOutput::kDescription)) >= 0;
    };

    // Plugged in while the program runs: both lists offer it, and Devices3 stays on its device.
    auto plugged = std::make_unique<TemporaryOutput>();
    ASSERT_TRUE(plugged->added());
    ASSERT_TRUE(waitFor([&] { return listed("Devices2") && listed("Devices3"); }, 10000))
        << "the new output did not reach the lists";
    EXPECT_EQ(combo("Devices3")->currentText(), "Quenmoor_Test_C");

    chooseDevice("Devices2", TemporaryOutput::kDescription);
    click("Jump2");
    click("Compute2");
    {
        // The block scope closes this recorder before the output it listens to is removed.
        MonitorRecorder gone{QString::fromLatin1(TemporaryOutput::kMonitorDescription)};
        ASSERT_TRUE(gone.started());
        click("Generate2");
        ASSERT_TRUE(waitFor([&] {
            gone.poll();
            return gone.recentPeak() > kLoud;
        })) << "channel 2 was not heard on the new output";
    }

    // Unplugged while playing: the channel carries on on the default output and says so.
    MonitorRecorder a("A");
    ASSERT_TRUE(a.started());
    // The output goes away while channel 2 is playing on it.
    ASSERT_TRUE(plugged->remove());
    EXPECT_TRUE(waitFor(
        [&] {
            a.poll();
            return a.recentPeak() > kLoud;
        },
        10000))
        << "channel 2 was not moved to the default output";
    ASSERT_TRUE(waitFor([&] { return !listed("Devices2") && !listed("Devices3"); }));
    // While the output is missing, Devices2 shows no entry but keeps channel 3's choice intact.
    EXPECT_EQ(combo("Devices2")->currentIndex(), -1);
    EXPECT_EQ(combo("Devices3")->currentText(), "Quenmoor_Test_C");
    const QString notice = "Default output: \"Quenmoor_Test_Gone\" is not present.";
    EXPECT_EQ(combo("Devices2")->toolTip(), notice);
    // Too long for the list, it shows in short with both ends of the output's name.
    const QString shown = combo("Devices2")->placeholderText();
    EXPECT_TRUE(shown.startsWith("Default output: \"Q") && shown.endsWith("ne\" gone"))
        << shown.toStdString();
    EXPECT_EQ(widget<QPushButton>("Generate2")->text(), "Silence Aural Rendering");
    EXPECT_TRUE(form->player(2).isPlaying());
    // device.cfg still names it.
    const auto stored = readFile(temp.root().source() / "device.cfg");
    // The stored choice is kept, so the output can be chosen again when it returns.
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "Quenmoor_Test_Gone\r\nQuenmoor_Test_C\r\n");

    // Plugged in again: chosen again, and the playing channel moves back to it.
    plugged = std::make_unique<TemporaryOutput>();
    ASSERT_TRUE(plugged->added());
    // The returning output is chosen again without a click.
    ASSERT_TRUE(
        waitFor([&] { return combo("Devices2")->currentText() == TemporaryOutput::kDescription; }, 10000))
        << "the returning output was not chosen again";
    EXPECT_TRUE(combo("Devices2")->toolTip().isEmpty());
    // A falling silent shows the sound has left the default output.
    EXPECT_TRUE(waitFor([&] {
        a.poll();
        return a.recentPeak() < kSilent;
    })) << "channel 2 stayed on the default output";
    MonitorRecorder back{QString::fromLatin1(TemporaryOutput::kMonitorDescription)};
    ASSERT_TRUE(back.started());
    EXPECT_TRUE(waitFor([&] {
        back.poll();
        return back.recentPeak() > kLoud;
    })) << "channel 2 was not heard on the returning output";
    click("Generate2");
}

TEST_F(ChannelPanelsTest, ThePrimaryChannelFollowsANewDefaultOutput) {
    SKIP_WITHOUT_SOUND_SERVER();
    Monitors monitors;
    ASSERT_TRUE(monitors.started());
    // The A monitor serves as playPrimary's recorder, so it has started before Generate.
    playPrimary(monitors.a);
    ASSERT_TRUE(waitFor([&] {
        monitors.poll();
        return monitors.a.recentPeak() > kLoud;
    }));

    // The server's default output moves to B while the primary channel plays; set back at the end
    // whatever happens, since the other tests rely on A.
    struct DefaultOutput {
        explicit DefaultOutput(const char* sink) {
            // moved holds only when pactl exits with status 0.
            moved = std::system((std::string("pactl set-default-sink ") + sink).c_str()) == 0;
        }
        ~DefaultOutput() { std::system("pactl set-default-sink quenmoor_sink_A"); }
        bool moved = false;
    } toB("quenmoor_sink_B");
    // Without a moved default, the checks below would have nothing to observe.
    ASSERT_TRUE(toB.moved);
    EXPECT_TRUE(waitFor(
        [&] {
            monitors.poll();
            return monitors.b.recentPeak() > kLoud && monitors.a.recentPeak() < kSilent;
        },
        10000))
        << "the primary channel stayed on the former default output";
    EXPECT_EQ(widget<QPushButton>("Generate")->text(), "Silence Aural Rendering");
    click("Generate");
}

} // namespace
