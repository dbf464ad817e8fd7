#pragma once

#include "quenmoor/platform/sound_output.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace quenmoor {

// One sound player of a rendering channel, over Qt Multimedia. Devices are the real audio outputs,
// numbered 1 to n in the order Qt reports them; device 0 is the default output. A chosen device
// that is not present when playback starts, or goes away while it plays, is replaced by the default
// output (see followOutputs).
class SoundPlayer : public SoundOutput {
  public:
    SoundPlayer();
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool DSInit(QWidget* window = nullptr);
    int DSGetNumberOfDevices() const;
    // Description of device i, 1 to n; the empty text outside that range.
    std::string DSGetDeviceDescription(int i) const;
    // Later playback goes to device i (1 to n), or the default output for 0; a sound playing moves there
    // at once. Outside 0 to n: false, and the choice stays as it was.
    bool DSSetDevice(int i);
    // Stops playback and reads the whole file into memory; later changes to the file do not reach the
    // loaded sound. Takes 16-bit PCM with one or two channels at any rate; for a missing, unreadable or
    // other file it returns false and leaves nothing to play.
    bool DSLoad(const std::filesystem::path& wavFile);
    // Plays the loaded sound from its start, repeating without end until DSStop; false when nothing is
    // loaded or the output cannot be opened.
    bool DSPlay();
    void DSStop();
    bool DSIsPlaying() const;
    // Stops and releases the loaded sound and the output.
    void DSEject();

    // Call when the outputs present have changed: a sound playing on an output that went away moves to
    // the default output, and one that fell back moves to the chosen device once it is back, each at
    // the point the listener had reached. False when no output could be opened; the sound is then
    // tried again at the next change.
    bool followOutputs();

    // The channels' view of the player.
    bool load(const std::filesystem::path& file) override { return DSLoad(file); }
    bool playLooping() override { return DSPlay(); }
    void stop() override { DSStop(); }
    bool isPlaying() const override { return DSIsPlaying(); }
    bool setDevice(int device) override { return DSSetDevice(device); }
    std::vector<std::string> deviceDescriptions() const override;
    bool fallenBackToDefault() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quenmoor
