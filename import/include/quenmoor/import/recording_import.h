#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quenmoor {

// What a recording must be to be processed, as the user reads it.
inline constexpr const char* kAcceptedFormats = "mono 32000 Hz 16-bit or mono 6000 Hz 8-bit";

// The rates a sound may have to be taken in: below and above, a file is damaged or hostile, and its
// conversion would make a recording far longer than the file, or from almost nothing.
inline constexpr int kLowestImportRate = 1000;
inline constexpr int kHighestImportRate = 768000;
// The longest recording, in samples at 32000 Hz: the data size a WAV header declares is a 32-bit
// count, which many programs read as signed (about 9 h 19 min).
inline constexpr std::uint64_t kLongestRecording = (0x7FFFFFFFu - 44u) / 2;

// A file name for a new recording in folder: stem + ".wav", or stem + " (2).wav", " (3).wav" … when
// that is taken (by a hidden file too). Leading dots are dropped so that the recording is listed.
std::string freeRecordingName(const std::filesystem::path& folder, const std::string& stem);

struct ImportResult {
    std::string fileName;   // the new recording's name in the Waves folder
    bool converted = false; // false: the file was already "voice" or "phone" and is copied unchanged
};

// Takes one sound file into the Waves folder as a new recording named after it, under the first
// free name (never replacing a file, even one another import makes at the same moment). A "voice" or
// "phone" recording is copied byte for byte; any other sound is converted to "voice", a block at a
// time, so that memory stays the same for any length. A rate outside kLowestImportRate to
// kHighestImportRate, a length beyond kLongestRecording and samples that are not finite numbers are
// refused. The source is only read, never changed; a failure leaves nothing in the folder. Throws
// ImportError with a text for the user when the file cannot be taken in.
ImportResult importRecording(const std::filesystem::path& source, const std::filesystem::path& wavesFolder);

// Why a recording was refused, e.g. "44100 Hz, 2 channels, 16-bit: needs mono 32000 Hz 16-bit or
// mono 6000 Hz 8-bit".
std::string rejectionReason(const std::filesystem::path& recording);

} // namespace quenmoor
