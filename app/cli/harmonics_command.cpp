// harmonics: the harmonic series table of a voicing's bin, written as the data page's double click
// writes it, and the caption of the window that shows it.

#include "commands.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "quenmoor/viewer/data_page_opening.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <charconv>
#include <climits>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " VOICING ROOTBIN [--out FILE] [--root DIR]\n"
    "\n"
    "Writes the harmonic series table of bin ROOTBIN (frequency ROOTBIN x 0.9765625 Hz) of the voicing's\n"
    "spectrum, byte for byte as the data page writes it, and prints the caption of its window.\n"
    "\n"
    "  --out FILE  write the table to FILE (default: harmonics.txt in the root's !source folder)\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when the table was written, 1 when it could not be written, 2 for a voicing that\n"
    "does not exist, a ROOTBIN below 1 or above 32767, or wrong arguments. A spectrum file that is\n"
    "missing or short is named on standard error and its missing values read as 0, as loading does.\n";

// The root bin is a 16-bit bin number; anything else is refused.
bool parseRootBin(const std::string& text, int& rootBin) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rootBin);
    return error == std::errc() && end == text.data() + text.size() && rootBin <= SHRT_MAX;
}

} // namespace

int harmonicsCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // --out is this command's own option; the rest are the words every command reads.
    std::vector<std::string> rest;
    std::filesystem::path out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--out") {
            rest.push_back(args[i]);
        } else if (i + 1 < args.size() && !args[i + 1].empty()) {
            out = args[++i];
        } else {
            context.err << context.program << ": --out needs a file\n\n" << usage;
            return 2;
        }
    }
    const CommandWords words = readCommandWords(rest, context, usage);
    if (words.exit) return *words.exit;
    const RootFolder& root = words.root;

    int rootBin = 0;
    if (words.operands.size() != 2 || !parseRootBin(words.operands[1], rootBin)) {
        context.err << context.program << ": give a voicing and a whole root bin number up to 32767\n\n"
                    << usage;
        return 2;
    }
    const std::string& voicing = words.operands[0];
    if (rootBin < 1) {
        context.err << context.program << ": root bin " << rootBin << " is below 1; nothing written\n";
        return 2;
    }
    if (!isCatalogued(root, voicing)) {
        context.err << context.program << ": no voicing \"" << voicing << "\" in " << root.matrices().string()
                    << "\n";
        return 2;
    }
    const std::filesystem::path spectrumFile = voicingSpectrumFile(root, voicing);
    const SpectrumReading reading = readVoicingSpectrum(spectrumFile);
    const std::string notice = spectrumNotice(spectrumFile, reading);
    if (!notice.empty()) context.err << notice << "\n";
    if (out.empty()) out = harmonicsFile(root);

    try {
        Harmonics(deriveBins(reading.spectrum), rootBin, out);
    } catch (const FileError& error) {
        context.err << context.program << ": " << error.what() << "\n";
        return 1;
    }
    context.out << harmonicsCaption(rootBin) << "\n";
    return 0;
}

} // namespace quenmoor::cli
