// The rendering channels' handlers and states, driven with a recording fake player and a clock set by
// the test, so that no sound server is needed.

#include "quenmoor/rendering/rendering_channels.h"

#include "quenmoor/rendering/rendering_computation.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempRoot;

namespace {

// Records what the channel asks of it; a file named in refused cannot be loaded.
class FakePlayer : public SoundOutput {
  public:
    bool load(const fs::path& file) override {
        log.push_back("load " + file.filename().string());
        playing_ = false;
        loaded_ = !refused.count(file.filename().string());
        return loaded_;
    }
    bool playLooping() override {
        log.push_back("play");
        playing_ = loaded_;
        return loaded_;
    }
    void stop() override {
        log.push_back("stop");
        if (playing_) stopPolls_ = lingerAfterStop;
        playing_ = false;
    }
    bool isPlaying() const override {
        // A real player may go on reporting playback for a moment after being stopped.
        if (stopPolls_ > 0) return --stopPolls_, true;
        return playing_;
    }
    bool setDevice(int) override { return true; }
    std::vector<std::string> deviceDescriptions() const override { return {}; }

    std::vector<std::string> log;
    std::set<std::string> refused;
    int lingerAfterStop = 0;

  private:
    bool playing_ = false;
    bool loaded_ = false;
    mutable int stopPolls_ = 0;
};

// A spectrum with a few partials of different strengths in both parts.
std::vector<Complex> fewPartials() {
    std::vector<Complex> spectrum(kRenderingPoints + 1);
    spectrum[101] = {1000.0, -800.0};
    spectrum[201] = {600.0, 400.0};
    spectrum[301] = {-200.0, 100.0};
    return spectrum;
}

// Names for the rows of the state table.
enum class State { ToCompute, Computed, ReinforcementChosen, Playing };

const char* nameOf(State s) {
    switch (s) {
    case State::ToCompute:
        return "to compute";
    case State::Computed:
        return "computed";
    case State::ReinforcementChosen:
        return "reinforcement chosen";
    default:
        return "playing";
    }
}

// Checks a channel's controls against one row of the state table.
void expectState(const RenderingChannel& ch, State s, bool reinforcementAvailable = true) {
    SCOPED_TRACE(nameOf(s));
    const bool playing = s == State::Playing;
    EXPECT_EQ(ch.computeEnabled, s == State::ToCompute);
    EXPECT_EQ(ch.playEnabled, s != State::ToCompute);
    EXPECT_EQ(ch.playCaption, playing ? kSilenceCaption : kGenerateCaption);
    const bool densities = s == State::ToCompute || s == State::Computed;
    EXPECT_EQ(ch.real.enabled, densities);
    EXPECT_EQ(ch.imaginary.enabled, densities);
    if (s == State::ReinforcementChosen) {
        EXPECT_TRUE(ch.reinforcement);
    }
    if (s == State::ToCompute || s == State::Computed) {
        EXPECT_FALSE(ch.reinforcement);
    }
    if (reinforcementAvailable) {
        EXPECT_EQ(ch.reinforcementEnabled, !playing);
    }
}

class RenderingChannelTest : public ::testing::Test {
  protected:
    RenderingChannelTest() {
        playback.root = temp.root();
        playback.voicingName = "Take 1";
        playback.reinforcementAvailable = true;
        playback.yield = [this] { ++yields; };
        playback.secondsSinceMidnight = [this] { return now; };
        load();
    }

    // What loading a voicing with a reinforcement set does to the channels.
    void load(bool reinforcement = true) {
        ResetChannelsForLoad(channels);
        ZeroChannelDensities(channels);
        if (reinforcement) OfferReinforcement(channels);
        playback.reinforcementAvailable = reinforcement;
    }

    RenderingChannel& ch() { return channels[2]; }
    void compute() { ComputeClicked(ch(), spectrum, temp.root()); }
    void play() { PlayClicked(ch(), player, playback); }
    void divisor(int j) { DivisorClicked(ch(), j, player, playback); }

    // Brings the secondary channel from "to compute" into a state.
    void enter(State s, bool throughReinforcement = false) {
        if (s == State::ToCompute) return;
        if (s == State::ReinforcementChosen || throughReinforcement)
            SetReinforcement(ch(), true);
        else
            compute();
        if (s == State::Playing) play();
    }

    TempRoot temp;
    std::vector<Complex> spectrum = fewPartials();
    RenderingChannels channels;
    FakePlayer player;
    ChannelPlayback playback;
    double now = 1000.0;
    int yields = 0;
};

TEST_F(RenderingChannelTest, StateTableTransitions) {
    enum class Event { DensityChange, Compute, BoxSet, BoxCleared, Play };
    struct Row {
        State from;
        bool throughReinforcement;
        Event event;
        State to;
    };
    const Row rows[] = {
        {State::ToCompute, false, Event::DensityChange, State::ToCompute},
        {State::ToCompute, false, Event::Compute, State::Computed},
        {State::ToCompute, false, Event::BoxSet, State::ReinforcementChosen},
        {State::Computed, false, Event::DensityChange, State::ToCompute},
        {State::Computed, false, Event::BoxSet, State::ReinforcementChosen},
        {State::Computed, false, Event::Play, State::Playing},
        {State::ReinforcementChosen, false, Event::BoxCleared, State::ToCompute},
        {State::ReinforcementChosen, false, Event::Play, State::Playing},
        {State::Playing, false, Event::Play, State::Computed},
        {State::Playing, true, Event::Play, State::ReinforcementChosen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.from)) + " event " + std::to_string(static_cast<int>(row.event)));
        load();
        player.stop();
        player.log.clear();
        enter(row.from, row.throughReinforcement);
        expectState(ch(), row.from);
        switch (row.event) {
        case Event::DensityChange:
            SetDensity(ch(), DensityPart::Imaginary, 5000);
            break;
        case Event::Compute:
            compute();
            break;
        case Event::BoxSet:
            SetReinforcement(ch(), true);
            break;
        case Event::BoxCleared:
            SetReinforcement(ch(), false);
            break;
        case Event::Play:
            play();
            break;
        }
        expectState(ch(), row.to);
        EXPECT_EQ(player.isPlaying(), row.to == State::Playing);
    }
}

TEST_F(RenderingChannelTest, ComputeShowsTheCountsAndPlayLoadsTheChannelsFile) {
    SetDensity(ch(), DensityPart::Real, 16384);
    EXPECT_EQ(ch().real.dividend, "Dividend: 2.000");
    compute();
    EXPECT_EQ(ch().real.partials, "Partials ( r ): 2"); // 1000 and 600 reach 1000 / 2
    EXPECT_EQ(ch().imaginary.partials, "Partials ( i ): 1");
    EXPECT_TRUE(fs::exists(temp.root().ephemeral() / "device_b32k.dv4"));

    now = 4321.5;
    play();
    EXPECT_EQ(player.log, (std::vector<std::string>{"stop", "load device_b32k.dv1", "play"}));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(ch().playStart, 4321.5);
    EXPECT_TRUE(ch().playProblem.empty());

    // Played again while playing: the first click silences, the second stops, waits and restarts.
    play();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(ch().computeCaption, kComputeCaption);
    play();
    player.lingerAfterStop = 3;
    player.log.clear();
    play();
    play();
    EXPECT_EQ(player.log, (std::vector<std::string>{"stop", "stop", "load device_b32k.dv1", "play"}));
    EXPECT_GE(yields, 3) << "the stop was not waited out with window events running";
}

TEST_F(RenderingChannelTest, DivisorClickSwitchesTheSoundAndPlaysOnlyWhenPlaying) {
    compute();
    // Idle: loads the file without playing it.
    divisor(3);
    EXPECT_EQ(ch().channelFile, "device_b32k.dv3");
    EXPECT_EQ(player.log, (std::vector<std::string>{"stop", "load device_b32k.dv3"}));
    EXPECT_FALSE(player.isPlaying());

    now = 100.0;
    play();
    now = 160.0;
    player.log.clear();
    divisor(1);
    EXPECT_EQ(player.log, (std::vector<std::string>{"stop", "load device_b32k.dv1.5", "play"}));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(ch().playStart, 100.0) << "the elapsed time must run on";
    expectState(ch(), State::Playing);
}

TEST_F(RenderingChannelTest, ReinforcementPlaysTheNoiseAndClearingItReturnsToTheChannelsOwnFile) {
    compute();
    divisor(2);
    SetReinforcement(ch(), true);
    EXPECT_EQ(ch().real.partials, "Partials ( r ): [ALL]");
    EXPECT_EQ(ch().imaginary.dividend, "Dividend: [FSHR]");
    EXPECT_EQ(ch().channelFile, "device_b32k.dv2") << "setting the box leaves the file alone";

    // The play click loads the voicing's own noise file, whatever divisor is shown.
    player.log.clear();
    play();
    EXPECT_EQ(player.log.at(1), "load Take 1.wav");
    divisor(4);
    EXPECT_EQ(ch().channelFile, "device_n32k.dv4");
    EXPECT_EQ(player.log.back(), "play");
    play();

    // Cleared: the channel's own rendering of the divisor shown, not the noise.
    SetReinforcement(ch(), false);
    EXPECT_EQ(ch().channelFile, "device_b32k.dv4");
    EXPECT_EQ(ch().real.dividend, "Dividend: 1.000");
    compute();
    player.log.clear();
    play();
    EXPECT_EQ(player.log.at(1), "load device_b32k.dv4");
}

TEST_F(RenderingChannelTest, AFileThatCannotBeLoadedLeavesTheChannelSilentAndSaysSo) {
    compute();
    player.refused.insert("device_b32k.dv1");
    play();
    EXPECT_FALSE(player.isPlaying());
    expectState(ch(), State::Computed);
    EXPECT_NE(ch().playProblem.find("device_b32k.dv1"), std::string::npos);

    // Playing another divisor's file that refuses: silent, back to the state before, and said.
    player.refused = {"device_b32k.dv3"};
    play();
    ASSERT_TRUE(player.isPlaying());
    EXPECT_TRUE(ch().playProblem.empty());
    divisor(3);
    EXPECT_FALSE(player.isPlaying());
    expectState(ch(), State::Computed);
    EXPECT_NE(ch().playProblem.find("device_b32k.dv3"), std::string::npos);
    // The other channels know nothing of it.
    EXPECT_TRUE(channels[1].playProblem.empty());
    EXPECT_TRUE(channels[3].playProblem.empty());
}

TEST_F(RenderingChannelTest, EightThousandHertzVoicingLeavesTheBoxAlone) {
    SetReinforcement(ch(), true);
    load(false);
    EXPECT_TRUE(ch().reinforcement) << "an 8000 Hz voicing leaves a set box set";
    EXPECT_TRUE(ch().reinforcementEnabled);
    play();
    EXPECT_TRUE(ch().reinforcementEnabled) << "the play click must not manage the box";
    play();
    EXPECT_TRUE(ch().reinforcementEnabled);

    // Back on a voicing with reinforcement, loading clears the box and runs its handler.
    load(true);
    EXPECT_FALSE(ch().reinforcement);
    expectState(ch(), State::ToCompute);
    EXPECT_EQ(ch().real.partials, kRealPartialsCaption);
}

TEST_F(RenderingChannelTest, LoadingResetsCaptionsWithoutStoppingAndOnlyChangedDensitiesRunTheirHandler) {
    SetDensity(ch(), DensityPart::Real, 1057);
    compute();
    play();
    player.log.clear();
    load();
    EXPECT_TRUE(player.log.empty()) << "loading must not touch a playing player";
    expectState(ch(), State::ToCompute);
    // The real density was reset by its handler; the imaginary one stood at 0 and keeps its count.
    EXPECT_EQ(ch().real.partials, kRealPartialsCaption);
    EXPECT_EQ(ch().real.dividend, "Dividend: 1.000");
    EXPECT_EQ(ch().imaginary.partials, "Partials ( i ): 1");
    // The primary channel's count labels are reset by loading itself.
    ComputeClicked(channels[1], spectrum, temp.root());
    load();
    EXPECT_EQ(channels[1].imaginary.partials, kImaginaryPartialsCaption);
}

TEST_F(RenderingChannelTest, ShiftKeyCopiesTheValueBeforeTheKeyMovesTheBar) {
    compute();
    SetDensity(ch(), DensityPart::Real, 10);
    compute();
    // Shift+Right on the real bar: the imaginary bar takes 10, then the real bar moves to 11.
    CopyDensityToOther(ch(), DensityPart::Real);
    EXPECT_EQ(ch().imaginary.value, 10);
    EXPECT_TRUE(ch().computeEnabled);
    SetDensity(ch(), DensityPart::Real, ch().real.value + kDensitySmallStep);
    CopyDensityToOther(ch(), DensityPart::Real);
    EXPECT_EQ(ch().imaginary.value, 11);

    // Equal values run no handler: a computed channel stays computed.
    compute();
    CopyDensityToOther(ch(), DensityPart::Imaginary);
    expectState(ch(), State::Computed);
}

TEST(RenderingChannelTexts, DividendAndElapsedTime) {
    const std::pair<int, const char*> dividends[] = {
        {0, "Dividend: 1.000"},    {16384, "Dividend: 2.000"}, {32767, "Dividend: 32768"},
        {1057, "Dividend: 1.033"}, {29491, "Dividend: 9.999"}, {29492, "Dividend: 10.00"},
    };
    for (const auto& [density, text] : dividends) EXPECT_EQ(DividendText(density), text) << density;

    const struct {
        double start, now;
        const char* caption;
    } times[] = {
        {100.0, 225.4, "Elapsed Time: 2m5s"},
        {0.0, 61.9, "Elapsed Time: 1m1s"},
        {86390.0, 15.0, "Elapsed Time: 0m25s"}, // past midnight
    };
    for (const auto& t : times) {
        RenderingChannel ch = MakeRenderingChannel(1);
        ch.playStart = t.start;
        ShowElapsedTime(ch, t.now);
        EXPECT_EQ(ch.computeCaption, kComputeCaption) << "a silent channel shows no time";
        ch.playCaption = kSilenceCaption;
        ShowElapsedTime(ch, t.now);
        EXPECT_EQ(ch.computeCaption, t.caption);
    }
}

TEST(RenderingChannelStart, EachChannelStartsOnItsOwnFirstFile) {
    const RenderingChannels channels;
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(channels[c].channelFile, std::string("device_") + char('a' + c - 1) + "32k.dv1");
        EXPECT_FALSE(channels[c].computeEnabled);
        EXPECT_FALSE(channels[c].playEnabled);
        EXPECT_FALSE(channels[c].reinforcementEnabled);
        EXPECT_EQ(channels[c].real.dividend, "Dividend: 1.000");
    }
}

} // namespace
