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
    "does not exist, a ROOTBIN below 1 or above 32767, or wrong arguments.\n";

// The root bin is a 16-bit bin number; anything else is refused.
bool parseRootBin(const std::string& text, int& rootBin) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rootBin);
    return error == std::errc() && end == text.data() + text.size() && rootBin <= SHRT_MAX;
}

} // namespace

int harmonicsCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    RootFolder root = defaultRootFolder();
    std::filesystem::path out;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            context.out << usage;
            return 0;
        }
        if (arg == "--root" || arg == "--out") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                context.err << context.program << ": " << arg << " needs a value\n\n" << usage;
                return 2;
            }
            if (arg == "--root")
                root = {std::filesystem::path(args[++i])};
            else
                out = args[++i];
        } else {
            positional.push_back(arg);
        }
    }
    int rootBin = 0;
    if (positional.size() != 2 || !parseRootBin(positional[1], rootBin)) {
        context.err << context.program << ": give a voicing and a whole root bin number up to 32767\n\n"
                    << usage;
        return 2;
    }
    const std::string& voicing = positional[0];
    if (rootBin < 1) {
        context.err << context.program << ": root bin " << rootBin << " is below 1; nothing written\n";
        return 2;
    }
    const SpectrumReading reading = readVoicingSpectrum(voicingSpectrumFile(root, voicing));
    if (voicing.empty() || reading.missing) {
        context.err << context.program << ": no voicing \"" << voicing << "\" in " << root.matrices().string()
                    << "\n";
        return 2;
    }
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
