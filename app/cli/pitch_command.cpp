// pitch: the sung pitch of voicings, one line each, read from their stored spectra.

#include "commands.h"

#include "quenmoor/analysis/sung_pitch.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " VOICING... [--pitch HZ] [--root DIR]\n"
    "\n"
    "Prints the sung pitch of each voicing, read from its stored spectrum (the .vec file) as the data\n"
    "page reads it; nothing is written. One line per voicing, fields separated by tabs:\n"
    "\n"
    "  voicing  hz  note  cents  clarity\n"
    "\n"
    "hz is the fundamental to 0.01 Hz, even where the recording holds none of it (a phone voicing);\n"
    "note is the nearest equal-tempered note with its octave (C4 is middle C, A4 = HZ) and cents its\n"
    "signed offset to 0.1; clarity (0 to 1) is the share of the voice band's energy on the harmonics.\n"
    "A voicing without a harmonic series (noise, silence, a pitch that moved too far) has the note\n"
    "\"no clear pitch\" and the other fields empty.\n"
    "\n"
    "  --pitch HZ  the reference pitch of A4, 415 to 466 (default 440)\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "A spectrum file that is missing or short is named on standard error. Exit status: 0 when every\n"
    "voicing was read, 2 when one does not exist or the arguments are wrong (the others are still\n"
    "printed).\n";

std::string fixed(double value, int decimals) {
    char text[64];
    // The value is rounded to the given number of decimals with no exponent and no locale; for
    // example, 0.5 with 2 decimals gives "0.50".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return {text, end};
}

} // namespace

std::string sungPitchFields(const std::optional<SungPitch>& pitch) {
    // With no pitch, the hz field is empty, the note field says "no clear pitch", and the cents
    // and clarity fields are empty. That is four fields, as for a found pitch, so every line has
    // the same columns.
    if (!pitch) return "\tno clear pitch\t\t";
    return fixed(pitch->hz, 2) + '\t' + pitch->note.name + '\t' + centsText(pitch->note.cents) + '\t' +
           fixed(pitch->clarity, 2);
}

int pitchCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    const ValueOptions options = takeValueOptions(args, {"--pitch"}, context, usage);
    if (options.exit) return *options.exit;
    // The explicit or default pitch is used directly; unlike harmonics, the pitch stored in the
    // root's settings is not consulted.
    const std::optional<double> reference = pitchOption(options, context);
    if (!reference) return 2;
    const CommandWords words = readCommandWords(options.rest, context, usage);
    if (words.exit) return *words.exit;
    if (words.operands.empty()) {
        context.err << context.program << ": which voicing?\n\n" << usage;
        return 2;
    }
    int status = 0;
    // An unknown voicing does not stop the loop. Its error is reported, status 2 is remembered,
    // and the voicings after it are still printed.
    for (const std::string& voicing : words.operands) {
        if (!isCatalogued(words.root, voicing)) {
            context.err << context.program << ": no voicing \"" << voicing << "\" in "
                        << words.root.matrices().string() << "\n";
            status = 2;
            continue;
        }
        const std::filesystem::path file = VoicingFiles::of(words.root, voicing).spectrum();
        const SpectrumReading reading = readVoicingSpectrum(file);
        if (const std::string notice = spectrumNotice(file, reading); !notice.empty())
            context.err << notice << "\n";
        // Bin 0 is skipped, and recordsRead bins starting at bin 1 are passed on, so
        // estimateSungPitch sees only that many values.
        const std::span<const Complex> bins =
            std::span(reading.spectrum).subspan(1, static_cast<std::size_t>(reading.recordsRead));
        context.out << tabField(voicing) << '\t' << sungPitchFields(estimateSungPitch(bins, *reference))
                    << "\n";
    }
    return status;
}

} // namespace quenmoor::cli
