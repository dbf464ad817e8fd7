#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// What a rendering channel needs of its sound player. The Qt player implements it; tests pass a
// recording fake, so that the channels' logic runs without a sound server.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;

    // Stops playback and reads the whole file into memory, so that a later rewrite of the file is
    // heard only after the next load. False, with nothing left to play, when the file cannot be
    // read or is no sound.
    virtual bool load(const std::filesystem::path& file) = 0;
    // Plays the loaded sound from its start, over and over without a gap, until stop. False when
    // nothing is loaded or no output can be opened.
    virtual bool playLooping() = 0;
    // Harmless when nothing plays.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Later playback goes to output device 1 to n of deviceDescriptions(), or to the default output
    // for 0. False when there is no such device.
    virtual bool setDevice(int device) = 0;
    virtual std::vector<std::string> deviceDescriptions() const = 0;
    // True while the chosen device has gone away and playback falls back to the default output.
    virtual bool fallenBackToDefault() const { return false; }
};

} // namespace quenmoor
