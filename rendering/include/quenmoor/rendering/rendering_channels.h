#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/messages.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/platform/sound_output.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace quenmoor {

inline constexpr const char* kComputeCaption = "Compute Aural Rendering";
inline constexpr const char* kGenerateCaption = "Generate Aural Rendering";
inline constexpr const char* kSilenceCaption = "Silence Aural Rendering";
inline constexpr const char* kRealPartialsCaption = "Partials ( r ):";
inline constexpr const char* kImaginaryPartialsCaption = "Partials ( i ):";

// The density scroll bars: 0 to 32767, arrow step 1, page step 1057.
inline constexpr int kDensitySmallStep = 1;
inline constexpr int kDensityLargeStep = 1057;
// The divisor options "÷1", "÷1.5", "÷2", "÷3", "÷4", indexes 0 to 4.
inline constexpr int kDivisorOptionCount = 5;

// One of a channel's two density scroll bars with the two labels beside it.
enum class DensityPart { Real, Imaginary };

struct DensityControls {
    int value = 0;
    bool enabled = true;
    std::string partials; // the count label, "Partials ( r ):" or "Partials ( i ):" and the count
    std::string dividend; // "Dividend: 1.000"
};

// One rendering channel as its controls show it. The captions are part of the state: the play
// button's caption tells whether the channel plays.
struct RenderingChannel {
    int number = 1;    // 1 primary, 2 secondary, 3 tertiary
    char letter = 'a'; // of its rendering set: 'a', 'b', 'c'
    DensityControls real;
    DensityControls imaginary;
    int divisor = 0; // the chosen divisor option
    bool divisorsEnabled = true;
    bool reinforcement = false; // the full-spectrum reinforcement check box
    bool reinforcementEnabled = false;
    bool computeEnabled = false;
    std::string computeCaption = kComputeCaption;
    bool playEnabled = false;
    std::string playCaption = kGenerateCaption;
    std::string channelFile; // the file of the Ephemeral folder that the play click loads
    double playStart = 0;    // seconds since midnight when the channel last started playing
    // Why the channel's last load or play failed, for the play button's tool tip; empty when the
    // channel's player took its sound.
    std::string playProblem;

    bool playing() const { return playCaption == kSilenceCaption; }
    DensityControls& density(DensityPart part) { return part == DensityPart::Real ? real : imaginary; }
    const DensityControls& density(DensityPart part) const {
        return part == DensityPart::Real ? real : imaginary;
    }
};

// A channel as the program starts: densities 0, "÷1" chosen, compute, play and the box disabled.
RenderingChannel MakeRenderingChannel(int number);

// The three channels, primary first.
struct RenderingChannels {
    std::array<RenderingChannel, 3> channels{MakeRenderingChannel(1), MakeRenderingChannel(2),
                                             MakeRenderingChannel(3)};

    RenderingChannel& operator[](int number) { return channels[static_cast<std::size_t>(number - 1)]; }
    const RenderingChannel& operator[](int number) const {
        return channels[static_cast<std::size_t>(number - 1)];
    }
};

// What the play and divisor handlers reach beyond the channel.
struct ChannelPlayback {
    RootFolder root;
    std::string voicingName;
    // False for a voicing whose reinforcement noise is an 8000 Hz file: the play click then leaves
    // the check box alone.
    bool reinforcementAvailable = false;
    YieldFn yield; // lets pending window events run while a player stops
    std::function<double()> secondsSinceMidnight;
};

// "Dividend: " and the first five characters of 1 / (1 − value/32768) written "0.000".
std::string DividendText(int density);
// The count label after a computation: "Partials ( r ): " or "Partials ( i ): " and the count.
std::string PartialsText(DensityPart part, std::int32_t count);

// The file name of a rendering set's divisor option: "device_" + letter + "32k.dv" + divisor text.
std::string ChannelFileName(char letter, int divisor);

// --- Handlers of the channel's controls -------------------------------------------------------

// The change handler of a density scroll bar: compute enabled, play disabled, the count label back
// to its caption, the dividend label from the new value.
void DensityChanged(RenderingChannel& channel, DensityPart part);
// Sets a density scroll bar's value as the user or code does (clamped to 0..32767); its change
// handler runs only when the value really changes.
void SetDensity(RenderingChannel& channel, DensityPart part, int value);
// A key pressed on a density scroll bar with Shift alone held: before the key moves that bar, the
// channel's other bar takes its value (running the other's change handler when it differs).
void CopyDensityToOther(RenderingChannel& channel, DensityPart from);

// The compute click: writes the channel's rendering set from the spectrum (positions 1..32768)
// and shows the partial counts. When the set cannot be written the message says why, compute
// stays enabled and play disabled.
void ComputeClicked(RenderingChannel& channel, std::span<const Complex> spectrum, const RootFolder& root,
                    const MessageFn& message = {});

// The play click: silences a playing channel, or stops the player, loads the channel's file (the
// voicing's reinforcement noise while the box is set) and plays it in a loop. A file that cannot
// be loaded or played leaves the channel silent, its controls as before the click and playProblem
// saying why.
void PlayClicked(RenderingChannel& channel, SoundOutput& player, const ChannelPlayback& playback);

// The click on divisor option index (0..4): points channelFile at that divisor's file of the
// channel's set (or of the reinforcement set while the box is set) and loads it; a playing channel
// goes on playing the new file without restarting its elapsed time.
void DivisorClicked(RenderingChannel& channel, int index, SoundOutput& player,
                    const ChannelPlayback& playback);

// The reinforcement check box's click handler, for the state it has just taken. Clearing it also
// points channelFile back at the channel's own file of the divisor shown, so that the next play
// click plays the channel's rendering rather than reinforcement noise.
void ReinforcementToggled(RenderingChannel& channel);
// Sets the check box as the user or code does; its handler runs only when the state changes.
void SetReinforcement(RenderingChannel& channel, bool set);

// The timer tick of a playing channel: the compute button shows "Elapsed Time: 2m5s" since
// playStart (moved back a day when playing went past midnight). Does nothing to a silent channel.
void ShowElapsedTime(RenderingChannel& channel, double secondsSinceMidnight);

// --- What loading a voicing does to the channels, in its order ---------------------------------

// Before another voicing is loaded: every player is stopped and each playing channel shows it is
// silent, since the load takes its Silence button away and nothing else could stop the sound.
// players holds the primary's, the secondary's and the tertiary's player, in that order;
// reinforcementAvailable is that of the voicing loaded until now, as for the play click.
void SilenceChannels(RenderingChannels& channels, std::span<SoundOutput* const> players,
                     bool reinforcementAvailable);
// Every channel back to "to compute": densities enabled, compute enabled with its caption, play
// disabled as "Generate Aural Rendering"; the primary channel's count labels to their captions. A
// playing player is not stopped here: SilenceChannels comes first.
void ResetChannelsForLoad(RenderingChannels& channels);
// All six densities to 0, each one's change handler running only when its value changes.
void ZeroChannelDensities(RenderingChannels& channels);
// After the reinforcement set was built: the three boxes enabled and cleared, in order, each
// handler running when its box was set. An 8000 Hz voicing skips this and leaves the boxes alone.
void OfferReinforcement(RenderingChannels& channels);

// The timer tick: every playing channel shows its elapsed time.
void ShowElapsedTimes(RenderingChannels& channels, double secondsSinceMidnight);

} // namespace quenmoor
