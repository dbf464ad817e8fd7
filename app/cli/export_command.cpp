// export: a voicing's spectrum, and its octave chart, as CSV for spreadsheets and scripts.

#include "commands.h"

#include "quenmoor/viewer/data_page/csv_export.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " VOICING [--csv FILE] [--octave-chart FILE] [--pitch HZ] [--root DIR]\n"
    "\n"
    "Writes the voicing's spectrum as the data page sees it, as CSV (ASCII, CR LF, C locale numbers).\n"
    "\n"
    "  --csv FILE           the spectrum, one row per bin 0..16383 under the header\n"
    "                       bin,hz,re,im,magnitude,phase_deg,percent_of_peak,note,cents\n"
    "                       Bin k lies at k x 0.9765625 Hz, as every bin number the tool prints or\n"
    "                       takes (harmonics ROOTBIN too): bin 0 is 0 Hz and has no note. re, im and "
    "magnitude have 17 significant digits and read\n"
    "                       back exactly; phase_deg is the page's whole degrees; note is the nearest\n"
    "                       equal-tempered note with its octave (A4 = HZ) and cents its signed offset\n"
    "                       rounded to 0.1.\n"
    "  --octave-chart FILE  the octave chart's cells, one row per pitch class and octave\n"
    "                       (pitch_class,octave,magnitude,imaginary,real,phase_deg: sums as shares of\n"
    "                       the peak, phase only where the chart prints the cell), then the octaves'\n"
    "                       totals (pitch class \"total\") and the pitch classes' totals (octave "
    "\"total\").\n"
    "                       A bin counts in its nearest equal-tempered note (A4 = HZ); octaves are\n"
    "                       named as musicians do, C4 middle C (the chart's row \" 0\"), -4 to 9\n"
    "  --pitch HZ           the reference pitch of A4, 415 to 466 (default 440)\n"
    "  --root DIR           use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help               show this text\n"
    "\n"
    "A FILE of \"-\" writes to standard output. Exit status: 0 when every file was written, 1 when one\n"
    "could not be written, 2 for a voicing that does not exist or wrong arguments.\n";

} // namespace

// Value options are taken out first, so "--csv out.csv" never leaves "out.csv" behind as an
// operand. The pitch is checked before the common words are read, so "export --pitch 500 --help"
// returns 2 without printing the usage.
int exportCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    const ValueOptions options =
        takeValueOptions(args, {"--csv", "--octave-chart", "--pitch"}, context, usage);
    if (options.exit) return *options.exit;
    // An absent option yields an empty path, which below means "not asked for".
    const std::filesystem::path csv = options.value("--csv");
    const std::filesystem::path chart = options.value("--octave-chart");
    const std::optional<double> pitch = pitchOption(options, context);
    if (!pitch) return 2;
    const CommandWords words = readCommandWords(options.rest, context, usage);
    if (words.exit) return *words.exit;
    // Exactly one voicing is required, plus at least one of the two outputs; a second operand is
    // refused here rather than by refuseWord.
    if (words.operands.size() != 1 || (csv.empty() && chart.empty())) {
        context.err << context.program << ": give a voicing and --csv or --octave-chart\n\n" << usage;
        return 2;
    }
    // Arguments are all validated before the root is touched, so a wrong call never reads a
    // spectrum.
    const std::optional<DerivedSpectra> spectra = readCataloguedSpectrum(words, words.operands[0], context);
    if (!spectra) return 2;

    // Both outputs are attempted even when the first fails. Taking the maximum gives 1 if either
    // write failed and 0 only if every requested file was written.
    int status = 0;
    if (!csv.empty()) status = std::max(status, writeCsv(spectrumCsv(*spectra, *pitch), csv, context));
    if (!chart.empty()) status = std::max(status, writeCsv(octaveChartCsv(*spectra, *pitch), chart, context));
    return status;
}

} // namespace quenmoor::cli
