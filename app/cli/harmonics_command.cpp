// harmonics: the harmonic series table of a voicing's bin, written as the data page's double click
// writes it, and the caption of the window that shows it.

#include "commands.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/data_page_opening.h"

#include <charconv>
#include <climits>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " VOICING ROOTBIN [--out FILE] [--csv FILE] [--pitch HZ] [--root DIR]\n"
    "\n"
    "Writes the harmonic series table of bin ROOTBIN (frequency ROOTBIN x 0.9765625 Hz) of the voicing's\n"
    "spectrum, byte for byte as the data page writes it, and prints the caption of its window with the\n"
    "root's nearest note.\n"
    "\n"
    "  --out FILE  write the table to FILE (default: harmonics.txt in the root's !source folder)\n"
    "  --csv FILE  write the table's values unformatted as CSV instead (\"-\": standard output), one\n"
    "              row per subharmonic, the root and each overtone under the header\n"
    "              harmonic,bin,hz,percent_of_peak,phase_deg,note,cents\n"
    "              harmonic is 1/n for a subharmonic, 1 for the root, n for an overtone; bin counts as\n"
    "              ROOTBIN does (bin x 0.9765625 Hz); note is the nearest equal-tempered note, cents\n"
    "              its signed offset rounded to 0.1\n"
    "  --pitch HZ  the reference pitch of A4 for the notes, 415 to 466 (default: the one the windows\n"
    "              keep in the root's quenmoor.ini, else 440)\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when the table was written, 1 when it could not be written, 2 for a voicing that\n"
    "does not exist, a ROOTBIN below 1 or above 32767, or wrong arguments. A spectrum file that is\n"
    "missing or short is named on standard error and its missing values read as 0, as loading does.\n";

// The root bin is a 16-bit bin number; anything else is refused.
bool parseRootBin(const std::string& text, int& rootBin) {
    // Parsing as int accepts a leading minus, so "-5" passes here and is refused later by the
    // below-1 check with its own message. "+5", " 5" and "12abc" fail, as do numbers too large for
    // int and values above SHRT_MAX.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rootBin);
    return error == std::errc() && end == text.data() + text.size() && rootBin <= SHRT_MAX;
}

} // namespace

// Steps run in a fixed order: value options, pitch, common words, operands and bin, the voicing's
// spectrum, and only then any output. A bad argument therefore never reads the spectrum or writes
// a file.
int harmonicsCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // --out is this command's own option; the rest are the words every command reads.
    const ValueOptions options = takeValueOptions(args, {"--out", "--csv", "--pitch"}, context, usage);
    if (options.exit) return *options.exit;
    const std::filesystem::path csv = options.value("--csv");
    std::filesystem::path out = options.value("--out");
    const std::optional<double> pitch = pitchOption(options, context);
    if (!pitch) return 2;
    const CommandWords words = readCommandWords(options.rest, context, usage);
    if (words.exit) return *words.exit;
    const RootFolder& root = words.root;

    int rootBin = 0;
    // The operands are positional: the voicing first, then the root bin, and neither more nor
    // fewer.
    if (words.operands.size() != 2 || !parseRootBin(words.operands[1], rootBin)) {
        context.err << context.program << ": give a voicing and a whole root bin number up to 32767\n\n"
                    << usage;
        return 2;
    }
    const std::string& voicing = words.operands[0];
    // Zero and negative bins parse successfully but are reported separately, so the message names
    // the bin instead of repeating the usage.
    if (rootBin < 1) {
        context.err << context.program << ": root bin " << rootBin << " is below 1; nothing written\n";
        return 2;
    }
    const std::optional<DerivedSpectra> spectra = readCataloguedSpectrum(words, voicing, context);
    if (!spectra) return 2;
    // Unlike export and pitch, this command takes the reference pitch stored in the root's
    // settings when --pitch is absent.
    const double referencePitch = namingPitch(options, *pitch, root);
    // --csv takes precedence: --out is then ignored, the table goes through writeCsv (which also
    // handles "-"), and no caption is printed.
    if (!csv.empty()) return writeCsv(harmonicsCsv(*spectra, rootBin, referencePitch), csv, context);
    if (out.empty()) out = harmonicsFile(root);
    // A folder, pipe or device at the target is reported as status 1 before Harmonics is called.
    if (const std::string why = unwritableOutput(out); !why.empty()) {
        context.err << context.program << ": " << why << "\n";
        return 1;
    }

    try {
        Harmonics(*spectra, rootBin, out);
    } catch (const FileError& error) {
        context.err << context.program << ": " << error.what() << "\n";
        return 1;
    }
    // The caption is printed only after the table was written, so a failed write prints nothing on
    // the output stream.
    context.out << harmonicsCaption(rootBin, referencePitch) << "\n";
    return 0;
}

} // namespace quenmoor::cli
