#pragma once

#include "quenmoor/platform/picture_conversion.h"
#include "quenmoor/platform/root_folder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenmoor::test {

// A fresh, empty folder under the system's temporary folder, removed again with the object.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A temporary root folder with the installed layout in place.
class TempRoot {
  public:
    TempRoot();
    const RootFolder& root() const { return root_; }

  private:
    TempFolder folder_;
    RootFolder root_;
};

// A canonical 44-byte-header WAV file with these format fields and data bytes.
std::vector<std::uint8_t> waveFile(int channels, int sampleRate, int bits,
                                   const std::vector<std::uint8_t>& data);
// A mono 32000 Hz 16-bit ("voice") recording of these samples.
std::vector<std::uint8_t> voiceFile(const std::vector<std::int16_t>& samples);
// A mono 6000 Hz 8-bit ("phone") recording of these unsigned bytes.
std::vector<std::uint8_t> phoneFile(const std::vector<std::uint8_t>& bytes);

// Half a second of a 220 Hz tone as a "voice" recording: processes cleanly.
std::vector<std::uint8_t> toneRecording();
// A tenth of a second of a 440 Hz tone, stereo 44100 Hz 16-bit: refused, but convertible.
std::vector<std::uint8_t> cdToneFile();

// Stands in for the image view's PNG conversion: the "PNG" is a copy of the bitmap.
std::vector<std::string> copyingPngConverter(const std::vector<PngConversion>& conversions);

// n samples of amplitude · sin(2π · cycles · i / period), rounded halves to even.
std::vector<std::int16_t> sineSamples(std::size_t n, double cycles, double period, double amplitude);

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Puts an empty hidden, read-only recording template "(voice32k).wav" into folder, as "Record" does;
// returns its path.
std::filesystem::path placeRecordingTemplate(const std::filesystem::path& folder);
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
// Every file under the folder, by its path relative to it, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> filesUnder(const std::filesystem::path& folder);

// Runs fn in a child process as the unprivileged user nobody (so that permission bits count),
// after handing the folder and everything in it to that user, and returns the text fn returned
// (or what it threw). Returns nothing, with the reason in *why, when the test is not run as root.
std::optional<std::string> runAsNobody(const std::filesystem::path& folder,
                                       const std::function<std::string()>& fn, std::string* why);

// A small tmpfs mounted on a fresh temporary folder for one test, standing in for a disk that
// fills up; unmounted with the object, also when the test fails. Needs root: mounted() is false,
// with the reason in why(), where it cannot be mounted.
class SmallDisk {
  public:
    explicit SmallDisk(std::uint64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return folder_.path(); }

    // Fills the disk with a filler file until about freeBytes are left, or removes the filler.
    void fillLeaving(std::uint64_t freeBytes);
    void removeFiller();
    // Grows the disk (the files on it stay).
    void resize(std::uint64_t bytes);

  private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace quenmoor::test
