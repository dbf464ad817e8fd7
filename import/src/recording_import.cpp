#include "quenmoor/import/recording_import.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/voice_conversion.h"
#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Recordings the processing run takes as they are: a RIFF/WAVE file whose header fields say "voice"
// or "phone" (the tags keep a compressed file from passing by chance).
bool alreadyAccepted(const fs::path& source) {
    const auto head = readBytesAt(source, 0, 12);
    const auto tag = [&](std::size_t at, const char* text) {
        return head.size() >= at + 4 &&
               std::equal(text, text + 4, head.begin() + static_cast<std::ptrdiff_t>(at));
    };
    return tag(0, "RIFF") && tag(8, "WAVE") && checkWaveFile(source) != WaveKind::Empty;
}

} // namespace

namespace {

// What a new recording is named after: the stem without leading dots, so that it is listed.
std::string recordingBase(const std::string& stem) {
    std::string base = stem.substr(std::min(stem.find_first_not_of('.'), stem.size()));
    return base.empty() ? "Recording" : base;
}

std::string quoted(const fs::path& source) {
    return "\"" + source.filename().string() + "\"";
}

// Hours and minutes, e.g. "9 h 19 min".
std::string durationText(double seconds) {
    const auto minutes = static_cast<std::uint64_t>(seconds / 60);
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// The decoder's blocks: a few megabytes at most, whatever the channel count.
constexpr std::size_t kBlockSamples = std::size_t{1} << 18;

// The refusal of a sound whose rate or length no recording can have, judged on what the file
// declares, before anything is decoded; empty when it may be taken in.
std::string boundsRefusal(const fs::path& source, int rate, std::uint64_t frames) {
    if (rate < kLowestImportRate || rate > kHighestImportRate)
        return quoted(source) + " declares a rate of " + std::to_string(rate) + " Hz; only sounds from " +
               std::to_string(kLowestImportRate) + " to " + std::to_string(kHighestImportRate) +
               " Hz can be taken in.";
    const std::uint64_t samples = VoiceConverter::lengthFor(frames, rate);
    if (samples > kLongestRecording)
        return quoted(source) + " would make a recording of " +
               durationText(static_cast<double>(samples) / kVoiceRate) + " at " + std::to_string(kVoiceRate) +
               " Hz; a recording lasts at most " + durationText(double{kLongestRecording} / kVoiceRate) +
               ", the most a WAV file can hold.";
    return {};
}

// Decodes, converts and writes the sound block by block into the temporary file, behind a header
// whose sizes are filled in at the end.
void convertInto(const fs::path& source, TemporaryFile& file) {
    SoundFileReader reader(source);
    if (const std::string refusal = boundsRefusal(source, reader.sampleRate(), reader.declaredFrames());
        !refusal.empty())
        throw ImportError(refusal);

    file.append(canonicalWavHeader(1, kVoiceRate, 16, 0));
    std::uint64_t written = 0;
    std::vector<std::uint8_t> bytes;
    const auto write = [&](std::span<const std::int16_t> samples) {
        bytes.resize(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            writeLE16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
        file.append(bytes);
        written += samples.size();
    };
    // A generator of the program's kind, started afresh: the same file always gives the same bytes.
    Random dither;
    VoiceConverter converter(reader.sampleRate(), reader.channels(), dither);
    std::uint64_t frames = 0;
    for (;;) {
        const std::span<const float> block = reader.read(kBlockSamples);
        if (block.empty()) break;
        const auto bad = std::find_if(block.begin(), block.end(), [](float v) { return !std::isfinite(v); });
        if (bad != block.end()) {
            const auto at = frames + static_cast<std::uint64_t>(bad - block.begin()) /
                                         static_cast<std::uint64_t>(reader.channels());
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(at) / reader.sampleRate());
            throw ImportError(quoted(source) +
                              " holds samples that are not numbers (NaN or infinite), the first at " +
                              seconds + " s; it was not taken in, as they cannot become sound.");
        }
        frames += block.size() / static_cast<std::size_t>(reader.channels());
        // The declared length may lie: the real one is held to the same bound.
        if (const std::string refusal = boundsRefusal(source, reader.sampleRate(), frames); !refusal.empty())
            throw ImportError(refusal);
        converter.feed(block, write);
    }
    const std::uint64_t length = converter.finish(write);
    if (length == 0) throw ImportError(quoted(source) + " holds no sound to take in.");
    if (written > length) file.truncate(44 + 2 * length);
    file.writeAt(0, canonicalWavHeader(1, kVoiceRate, 16, static_cast<std::uint32_t>(2 * length)));
}

} // namespace

std::string freeRecordingName(const fs::path& folder, const std::string& stem) {
    const std::string base = recordingBase(stem);
    std::string name = base + ".wav";
    std::error_code ec;
    for (int n = 2; fs::exists(folder / name, ec); ++n) name = numberedName(base, ".wav", n);
    return name;
}

ImportResult importRecording(const fs::path& source, const fs::path& wavesFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        throw ImportError("\"" + source.string() + "\" is not a file that can be taken in.");
    ImportResult result;
    try {
        // Written under a name of its own and published under the first free name only when whole,
        // so that two imports of one name at once both arrive, and a failed one leaves nothing.
        TemporaryFile file(wavesFolder, "import");
        if (alreadyAccepted(source)) {
            file.appendContentsOf(source);
        } else {
            convertInto(source, file);
            result.converted = true;
        }
        const std::string base = recordingBase(source.stem().string());
        result.fileName = file.publish([&](int n) { return numberedName(base, ".wav", n); });
        return result;
    } catch (const FileError& e) {
        throw ImportError(e.what());
    }
}

std::string rejectionReason(const fs::path& recording) {
    return describeSoundFormat(recording) + ": needs " + kAcceptedFormats;
}

} // namespace quenmoor
