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

    // Ready to play for the given window; the outputs need no preparing, so it always succeeds.
    bool init(QWidget* window = nullptr);
    // Stops playback and reads the whole file into memory; later changes to the file do not reach the
    // loaded sound. Takes 16-bit PCM with one or two channels at any rate; for a missing, unreadable or
    // other file it returns false and leaves nothing to play.
    bool load(const std::filesystem::path& file) override;
    // Plays the loaded sound from its start, repeating without end until stop; false when nothing is
    // loaded or the output cannot be opened.
    bool playLooping() override;
    void stop() override;
    bool isPlaying() const override;
    // Later playback goes to device i (1 to n), or the default output for 0; a sound playing moves
    // there at once. Outside 0 to n: false, and the choice stays as it was.
    bool setDevice(int device) override;
    // The descriptions of devices 1 to n, in that order.
    std::vector<std::string> deviceDescriptions() const override;
    bool fallenBackToDefault() const override;
    // Stops and releases the loaded sound and the output.
    void eject();

    // Call when the outputs present have changed: a sound playing on an output that went away moves to
    // the default output, and one that fell back moves to the chosen device once it is back, each at
    // the point the listener had reached. False when no output could be opened; the sound is then
    // tried again at the next change.
    bool followOutputs();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quenmoor
