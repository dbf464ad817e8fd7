#include "quenmoor/import/recording_import.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/voice_conversion.h"
#include "quenmoor/platform/files.h"

#include <algorithm>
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

std::string freeRecordingName(const fs::path& folder, const std::string& stem) {
    std::string base = stem.substr(std::min(stem.find_first_not_of('.'), stem.size()));
    if (base.empty()) base = "Recording";
    std::string name = base + ".wav";
    std::error_code ec;
    for (int n = 2; fs::exists(folder / name, ec); ++n) name = base + " (" + std::to_string(n) + ").wav";
    return name;
}

ImportResult importRecording(const fs::path& source, const fs::path& wavesFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        throw ImportError("\"" + source.string() + "\" is not a file that can be taken in.");
    ImportResult result;
    try {
        if (alreadyAccepted(source)) {
            result.fileName = freeRecordingName(wavesFolder, source.stem().string());
            writeThroughHiddenTemporary(wavesFolder / result.fileName, readWholeFile(source));
            return result;
        }
        const DecodedAudio audio = decodeAudioFile(source);
        // A generator of the program's kind, started afresh: the same file always gives the same bytes.
        Random dither;
        const std::vector<std::int16_t> samples = toVoiceSamples(audio, dither);
        if (samples.empty())
            throw ImportError("\"" + source.filename().string() + "\" holds no sound to take in.");
        result.fileName = freeRecordingName(wavesFolder, source.stem().string());
        writeVoiceRecording(wavesFolder / result.fileName, samples);
        result.converted = true;
        return result;
    } catch (const FileError& e) {
        throw ImportError(e.what());
    }
}

std::string rejectionReason(const fs::path& recording) {
    return describeSoundFormat(recording) + ": needs " + kAcceptedFormats;
}

} // namespace quenmoor
