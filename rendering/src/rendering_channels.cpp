/*
 * Turns the rendering channels' button, scroll-bar and check-box events into plain changes of
 * RenderingChannel state, which the window then shows. The state lives in the captions: playing()
 * is true only while the play caption reads "Silence", so setting captions is how the channels are
 * played and silenced. A density change enables compute, ComputeClicked writes the set through
 * ComputeRendering and enables play, and PlayClicked loads the channel's file or the voicing's
 * noise and loops it. Loading a voicing runs SilenceChannels, ResetChannelsForLoad,
 * ZeroChannelDensities, then OfferReinforcement.
 */
#include "quenmoor/rendering/rendering_channels.h"
#include "quenmoor/rendering/rendering_files.h"

#include "quenmoor/analysis/number_format.h"
#include "quenmoor/analysis/voicing_files.h"
#include "quenmoor/rendering/rendering_computation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace quenmoor {

namespace {

// Moves playStart back a day when playing runs past midnight.
constexpr double kSecondsPerDay = 86400.0;
// A player that still says it plays this long after being stopped is given up on, so that a
// broken output cannot hang the window.
constexpr auto kStopWaitLimit = std::chrono::seconds(5);

DensityPart otherPart(DensityPart part) {
    return part == DensityPart::Real ? DensityPart::Imaginary : DensityPart::Real;
}

const char* partialsCaption(DensityPart part) {
    return part == DensityPart::Real ? kRealPartialsCaption : kImaginaryPartialsCaption;
}

void setDensitiesEnabled(RenderingChannel& channel, bool enabled) {
    channel.real.enabled = enabled;
    channel.imaginary.enabled = enabled;
}

// Stops, then lets window events run while the player still says it plays.
void stopAndWait(SoundOutput& player, const ChannelPlayback& playback) {
    player.stop();
    // The wait ends as soon as the player reports it has stopped, or after the limit. Without a
    // yield hook the loop just polls.
    const auto giveUp = std::chrono::steady_clock::now() + kStopWaitLimit;
    while (player.isPlaying() && std::chrono::steady_clock::now() < giveUp)
        if (playback.yield) playback.yield();
}

// The silence branch of the play click, without the stop.
void showSilent(RenderingChannel& channel, bool reinforcementAvailable) {
    // Densities stay disabled while the reinforcement box is set, as ReinforcementToggled left
    // them.
    if (!channel.reinforcement) setDensitiesEnabled(channel, true);
    // The box is only given back for voicings whose reinforcement can be played.
    if (reinforcementAvailable) channel.reinforcementEnabled = true;
    channel.computeCaption = kComputeCaption;
    channel.playCaption = kGenerateCaption;
}

std::string quoted(const std::filesystem::path& file) {
    std::string text(1, '"');
    // Only the file name is quoted, not its folder.
    text.append(file.filename().string()).push_back('"');
    return text;
}

std::filesystem::path reinforcementNoiseFile(const ChannelPlayback& playback) {
    return VoicingFiles::of(playback.root, playback.voicingName).noise();
}

// Loads the file and, when asked, plays it; on failure the channel shows it is silent and says why.
bool loadAndPlay(RenderingChannel& channel, SoundOutput& player, const std::filesystem::path& file, bool play,
                 const ChannelPlayback& playback) {
    std::string problem;
    // A failed load skips the play attempt. An empty problem clears an earlier tool tip.
    if (!player.load(file))
        problem = quoted(file) + " could not be loaded; this channel is silent.";
    else if (play && !player.playLooping())
        problem = quoted(file) + " could not be played on this output.";
    channel.playProblem = problem;
    if (problem.empty()) return true;
    // On failure the channel is restored only if it showed Silence; a silent channel is left as it
    // is.
    player.stop();
    if (channel.playing()) showSilent(channel, playback.reinforcementAvailable);
    return false;
}

} // namespace

RenderingChannel MakeRenderingChannel(int number) {
    RenderingChannel channel;
    channel.number = number;
    // Channel 1 gets 'a', 2 gets 'b', 3 gets 'c'.
    channel.letter = static_cast<char>('a' + number - 1);
    channel.real.partials = kRealPartialsCaption;
    channel.imaginary.partials = kImaginaryPartialsCaption;
    channel.real.dividend = DividendText(0);
    channel.imaginary.dividend = DividendText(0);
    channel.channelFile = ChannelFileName(channel.letter, 0);
    return channel;
}

std::string DividendText(int density) {
    // For example, density 16384 gives 1/(1 − 0.5) = 2, shown as "2.000". Density 0 gives "1.000",
    // and 32767 gives 32768, cut to "32768".
    const double dividend = 1.0 / (1.0 - density / 32768.0);
    return "Dividend: " + FormatNumber(dividend, "0.000").substr(0, 5);
}

std::string PartialsText(DensityPart part, std::int32_t count) {
    std::string text = partialsCaption(part);
    text += ' ';
    text += std::to_string(count);
    return text;
}

std::string ChannelFileName(char letter, int divisor) {
    // Clamping means a divisor below 0 picks "1" and one above 4 picks "4".
    return renderingFileName(letter, kDivisorTexts[static_cast<std::size_t>(std::clamp(divisor, 0, 4))]);
}

void DensityChanged(RenderingChannel& channel, DensityPart part) {
    // Any density change makes the computed set out of date: compute is enabled and play disabled.
    channel.computeEnabled = true;
    channel.playEnabled = false;
    DensityControls& density = channel.density(part);
    density.partials = partialsCaption(part);
    density.dividend = DividendText(density.value);
}

void SetDensity(RenderingChannel& channel, DensityPart part, int value) {
    // For example, 40000 becomes 32767 and −5 becomes 0. An unchanged value skips the handler.
    value = std::clamp(value, 0, kMaxPartialDensity);
    DensityControls& density = channel.density(part);
    if (density.value == value) return;
    density.value = value;
    DensityChanged(channel, part);
}

void CopyDensityToOther(RenderingChannel& channel, DensityPart from) {
    // Going through SetDensity means the handler only runs when the other bar's value differs.
    SetDensity(channel, otherPart(from), channel.density(from).value);
}

void ComputeClicked(RenderingChannel& channel, std::span<const Complex> spectrum, const RootFolder& root,
                    const MessageFn& message) {
    // Play goes back to "Generate" and stays disabled unless the computation succeeds.
    channel.computeEnabled = false;
    channel.playEnabled = false;
    channel.playCaption = kGenerateCaption;
    RenderingPartials partials;
    try {
        partials =
            ComputeRendering(spectrum, channel.real.value, channel.imaginary.value, channel.letter, root);
    } catch (const std::exception& e) {
        // After a failure compute is usable again, play stays disabled and the count labels keep
        // their captions.
        channel.computeEnabled = true;
        showMessage(message, std::string("The aural rendering could not be written: ") + e.what());
        return;
    }
    channel.real.partials = PartialsText(DensityPart::Real, partials.partialsR);
    channel.imaginary.partials = PartialsText(DensityPart::Imaginary, partials.partialsI);
    channel.playEnabled = true;
}

void PlayClicked(RenderingChannel& channel, SoundOutput& player, const ChannelPlayback& playback) {
    // Any caption other than "Generate" counts as playing, so this click silences.
    if (channel.playCaption != kGenerateCaption) {
        showSilent(channel, playback.reinforcementAvailable);
        player.stop();
        return;
    }
    setDensitiesEnabled(channel, false);
    if (playback.reinforcementAvailable) channel.reinforcementEnabled = false;
    // The caption is set before the load so that a failure inside loadAndPlay finds the channel
    // playing and restores its controls.
    channel.playCaption = kSilenceCaption;
    stopAndWait(player, playback);
    const std::filesystem::path file = channel.reinforcement
                                           ? reinforcementNoiseFile(playback)
                                           : playback.root.ephemeral() / channel.channelFile;
    if (!loadAndPlay(channel, player, file, true, playback)) return;
    // playStart changes only after a successful play. Without a clock it keeps its earlier value.
    if (playback.secondsSinceMidnight) channel.playStart = playback.secondsSinceMidnight();
}

void DivisorClicked(RenderingChannel& channel, int index, SoundOutput& player,
                    const ChannelPlayback& playback) {
    index = std::clamp(index, 0, kDivisorOptionCount - 1);
    channel.divisor = index;
    // While the box is set the 'n' set is used. For example, channel b at index 3 becomes
    // "device_b32k.dv3".
    channel.channelFile = ChannelFileName(channel.reinforcement ? 'n' : channel.letter, index);
    // The file is loaded even for a silent channel and only played when playing. playStart is
    // untouched, so the elapsed time runs on.
    stopAndWait(player, playback);
    loadAndPlay(channel, player, playback.root.ephemeral() / channel.channelFile, channel.playing(),
                playback);
}

void ReinforcementToggled(RenderingChannel& channel) {
    if (channel.reinforcement) {
        // When set, play is offered without computing. The labels show markers instead of counts.
        channel.playCaption = kGenerateCaption;
        setDensitiesEnabled(channel, false);
        channel.computeEnabled = false;
        channel.playEnabled = true;
        channel.real.partials = std::string(kRealPartialsCaption) + " [ALL]";
        channel.real.dividend = "Dividend: [FSHR]";
        channel.imaginary.partials = std::string(kImaginaryPartialsCaption) + " [ALL]";
        channel.imaginary.dividend = "Dividend: [FSHR]";
        return;
    }
    setDensitiesEnabled(channel, true);
    channel.divisorsEnabled = true;
    channel.computeEnabled = true;
    channel.playEnabled = false;
    for (const DensityPart part : {DensityPart::Real, DensityPart::Imaginary}) {
        channel.density(part).partials = partialsCaption(part);
        channel.density(part).dividend = DividendText(channel.density(part).value);
    }
    // Points back at the channel's own file for the divisor shown.
    channel.channelFile = ChannelFileName(channel.letter, channel.divisor);
}

void SetReinforcement(RenderingChannel& channel, bool set) {
    // An unchanged state runs no handler.
    if (channel.reinforcement == set) return;
    channel.reinforcement = set;
    ReinforcementToggled(channel);
}

void ShowElapsedTime(RenderingChannel& channel, double secondsSinceMidnight) {
    if (!channel.playing()) return;
    // For example, a start at 86390 with now at 15 becomes −10, giving 25 s, shown as "0m25s". An
    // elapsed 125.7 s gives 2 minutes and 125 − 120 = 5 seconds, shown as "2m5s".
    if (channel.playStart > secondsSinceMidnight) channel.playStart -= kSecondsPerDay;
    const double elapsed = secondsSinceMidnight - channel.playStart;
    const long long minutes = static_cast<long long>(elapsed / 60.0);
    const long long seconds = static_cast<long long>(std::trunc(elapsed)) - 60 * minutes;
    channel.computeCaption = "Elapsed Time: " + std::to_string(minutes) + "m" + std::to_string(seconds) + "s";
}

void SilenceChannels(RenderingChannels& channels, std::span<SoundOutput* const> players,
                     bool reinforcementAvailable) {
    // Channel i is paired with players[i]. A shorter span leaves the later channels untouched, and
    // null players are skipped.
    for (std::size_t i = 0; i < channels.channels.size() && i < players.size(); ++i) {
        if (players[i]) players[i]->stop();
        RenderingChannel& channel = channels.channels[i];
        if (channel.playing()) showSilent(channel, reinforcementAvailable);
    }
}

void ResetChannelsForLoad(RenderingChannels& channels) {
    for (RenderingChannel& channel : channels.channels) {
        setDensitiesEnabled(channel, true);
        channel.computeCaption = kComputeCaption;
        channel.computeEnabled = true;
        channel.playCaption = kGenerateCaption;
        channel.playEnabled = false;
    }
    // operator[] counts from 1, so this is the primary channel.
    channels[1].real.partials = kRealPartialsCaption;
    channels[1].imaginary.partials = kImaginaryPartialsCaption;
}

void ZeroChannelDensities(RenderingChannels& channels) {
    for (RenderingChannel& channel : channels.channels) {
        SetDensity(channel, DensityPart::Real, 0);
        SetDensity(channel, DensityPart::Imaginary, 0);
    }
}

void OfferReinforcement(RenderingChannels& channels) {
    for (RenderingChannel& channel : channels.channels) {
        channel.reinforcementEnabled = true;
        // The handler only runs for boxes that were set, which also repoints their files.
        SetReinforcement(channel, false);
    }
}

void ShowElapsedTimes(RenderingChannels& channels, double secondsSinceMidnight) {
    for (RenderingChannel& channel : channels.channels) ShowElapsedTime(channel, secondsSinceMidnight);
}

} // namespace quenmoor
