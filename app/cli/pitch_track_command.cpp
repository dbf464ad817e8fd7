// pitch-track: the pitch of a sound file hop by hop, through the same analysis as the recorder's live
// view, as CSV.

#include "commands.h"

#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/live/pitch_track.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " FILE... [--hop MS] [--pitch HZ] [--csv FILE]\n"
    "\n"
    "Tracks the pitch of sound files of any format import takes (WAV of any rate, channel count and\n"
    "sample format, FLAC, Ogg Vorbis, Opus, AIFF, MP3), analysed at their own rate, channels\n"
    "averaged, exactly as the recorder's live view analyses its input. Prints CSV (ASCII, CR LF):\n"
    "\n"
    "  time_s,hz,note,cents,clarity,level_db\n"
    "\n"
    "one row a hop from 0 s to the end of the sound. A row stands for the middle of its 64 ms pitch\n"
    "window. hz, note and cents are empty where there is no pitch (silence, breath, noise); note is\n"
    "the nearest equal-tempered note with its octave (A4 = HZ) and cents its signed offset to 0.1;\n"
    "clarity (0 to 1) is how nearly the sound repeats at that period; level_db is the window's RMS in\n"
    "dB below full scale. With several files a first column, file, names each row's file.\n"
    "\n"
    "  --hop MS     milliseconds from one row to the next (default 10); a row holds the same numbers as\n"
    "               the live view's frame of the same moment\n"
    "  --pitch HZ   the reference pitch of A4, 415 to 466 (default 440)\n"
    "  --csv FILE   write the CSV to FILE instead of standard output (\"-\": standard output)\n"
    "  --help       show this text\n"
    "\n"
    "Exit status: 0 when every file was tracked, 1 when a file could not be read or the CSV not\n"
    "written, 2 for wrong arguments.\n";

// The usual step of pitch trackers; the live view's frames come every 8 ms, and a row and a frame of
// the same moment hold the same numbers.
constexpr double kDefaultHopMs = 10;

} // namespace

int pitchTrackCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // Only the three valued options are taken out here. When options.exit holds a status, the call
    // has already answered, for example with help or a bad option, and that status ends the
    // command as it is.
    const ValueOptions options = takeValueOptions(args, {"--hop", "--pitch", "--csv"}, context, usage);
    if (options.exit) return *options.exit;
    // An empty result means --pitch was refused, and the command ends with 2. When --pitch is
    // absent, a pitch is still returned and dereferenced for every file below.
    const std::optional<double> pitch = pitchOption(options, context);
    if (!pitch) return 2;
    double hopMs = 0;
    const std::string hopText = options.value("--hop");
    if (!hopText.empty()) {
        // std::from_chars must consume the whole text, so "10ms" stops at 'm' and is refused. The
        // range test is written as a negation so that a parsed "nan", which fails both
        // comparisons, is refused too.
        const auto [end, error] = std::from_chars(hopText.data(), hopText.data() + hopText.size(), hopMs);
        if (error != std::errc() || end != hopText.data() + hopText.size() ||
            !(hopMs >= 0.1 && hopMs <= 1000)) {
            context.err << context.program << ": --hop takes 0.1 to 1000 milliseconds, not \"" << hopText
                        << "\"\n";
            return 2;
        }
    }
    // The words left after the valued options are read here. The operands are the sound files,
    // tracked in the order given.
    const CommandWords words = readCommandWords(options.rest, context, usage);
    if (words.exit) return *words.exit;
    if (words.operands.empty()) {
        context.err << context.program << ": give at least one sound file\n\n" << usage;
        return 2;
    }

    // This flag decides the layout. One file gives its CSV unchanged, and several files give one
    // table with a leading quoted file column.
    const bool several = words.operands.size() > 1;
    std::string csv;
    int status = 0;
    for (const std::string& file : words.operands) {
        try {
            const DecodedAudio audio = decodeAudioFile(file);
            // The hop is converted to samples for each file separately, because each file is
            // analysed at its own sample rate.
            const int hop = hopSamples(hopText.empty() ? kDefaultHopMs : hopMs, audio.sampleRate);
            // A mono file's samples are taken as they are, without a copy.
            const std::vector<float> mixed =
                audio.channels > 1 ? mixedToMono(audio.samples, audio.channels) : std::vector<float>();
            // The mixed vector is chosen only when there is more than one channel. For a mono file
            // it stays empty and is never passed.
            std::string track =
                pitchTrackCsv(audio.channels > 1 ? mixed : audio.samples, audio.sampleRate, hop, *pitch);
            // With a single file, the loop runs once and its CSV is taken whole, header included.
            if (!several) {
                csv = std::move(track);
                continue;
            }
            // The header comes from the first file that tracks successfully. It is the track's
            // first line up to and including '\n', so the CR of the CR LF ending is kept. If an
            // earlier file failed, csv is still empty, and the next file supplies the header.
            if (csv.empty()) csv = "file," + track.substr(0, track.find('\n') + 1);
            std::string quoted = "\"";
            // A quote inside the name is doubled, as CSV requires. For example, a"b.wav becomes
            // "a""b.wav", before the rows.
            for (char c : file) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            quoted += "\",";
            // This walks the data rows after the header. Each row, up to and including its '\n',
            // gets the quoted file name put in front of it.
            for (std::size_t at = track.find('\n') + 1; at < track.size();) {
                const std::size_t next = track.find('\n', at) + 1;
                csv += quoted + track.substr(at, next - at);
                at = next;
            }
        } catch (const std::exception& error) {
            context.err << context.program << ": " << error.what() << "\n";
            status = 1;
        }
    }
    // When no file produced a CSV, nothing is written, and the status (1 if every file failed) is
    // returned.
    if (csv.empty()) return status;
    // The larger of the two statuses wins, so a file failure is not hidden by a successful write.
    // An absent or empty --csv means "-", which is standard output.
    return std::max(status,
                    writeCsv(csv, options.value("--csv").empty() ? "-" : options.value("--csv"), context));
}

} // namespace quenmoor::cli
