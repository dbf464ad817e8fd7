// render: what a channel's compute click does, without a window: the voicing's spectrum thinned
// by the two densities and written as the five stretched files of a rendering set.

#include "commands.h"

#include "quenmoor/platform/root_folder.h"
#include "quenmoor/rendering/rendering_channels.h"
#include "quenmoor/rendering/rendering_computation.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " VOICING D DI [--letter a|b|c] [--out DIR] [--root DIR]\n"
    "\n"
    "Resynthesises the voicing's strongest partials as a channel's compute button does: D and DI\n"
    "(0 to 32767) are the densities of the real and imaginary parts. Writes the five files\n"
    "device_L32k.dv1, .dv1.5, .dv2, .dv3 and .dv4 (L the letter) and prints the partial counts and\n"
    "dividends as the channel shows them.\n"
    "\n"
    "  --letter L  the channel's letter: a (primary, the default), b or c\n"
    "  --out DIR   write into DIR (default: the Ephemeral folder of the root folder)\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when the files were written, 1 when writing failed, 2 when the arguments are\n"
    "wrong or the voicing does not exist (nothing is written then).\n";

// The whole text must parse as an int. "1e3" stops at 'e' and is refused, an empty text is
// refused, and "-1" parses but fails the range check against kMaxPartialDensity.
std::optional<int> densityOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (value < 0 || value > kMaxPartialDensity) return std::nullopt;
    return value;
}

// A voicing name names one folder of the Matrices folder: no separators, no "." or "..".
bool plainName(const std::string& name) {
    // Names like "a/b", "a\b", "." and ".." are refused, so the spectrum path built from the name
    // stays one folder inside Matrices.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

int renderCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // This prints a reason without the usage and returns 2, the wrong-arguments status.
    const auto refuse = [&](const std::string& why) {
        context.err << context.program << ": " << why << "\n";
        return 2;
    };

    // Options are read by hand here, so they may come before, between or after the three words. A
    // repeated option overrides the earlier one.
    RootFolder root = defaultRootFolder();
    std::optional<fs::path> out;
    char letter = 'a';
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            context.out << usage;
            return 0;
        }
        if (arg == "--root" || arg == "--out" || arg == "--letter") {
            // A missing or empty value is refused, so --root "" cannot silently point the root at
            // the current folder.
            if (i + 1 >= args.size() || args[i + 1].empty()) return refuse(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--root") root = {fs::path(value)};
            if (arg == "--out") out = fs::path(value);
            if (arg == "--letter") {
                if (value != "a" && value != "b" && value != "c")
                    return refuse("the letter must be a, b or c, not \"" + value + "\"");
                letter = value[0];
            }
        } else if (arg.starts_with("--")) {
            return refuse("unexpected option \"" + arg + "\"");
        } else {
            words.push_back(arg);
        }
    }
    // Exactly three words are needed: the voicing, D and DI.
    if (words.size() != 3) {
        context.err << context.program << ": needs a voicing and two densities\n\n" << usage;
        return 2;
    }

    const std::string& voicing = words[0];
    const std::optional<int> d = densityOf(words[1]);
    const std::optional<int> di = densityOf(words[2]);
    if (!d)
        return refuse("the real density must be a whole number from 0 to 32767, not \"" + words[1] + "\"");
    if (!di)
        return refuse("the imaginary density must be a whole number from 0 to 32767, not \"" + words[2] +
                      "\"");
    // The path is built before the name is checked, but plainName is tested first, so a bad name
    // never reaches the filesystem. The error code makes a filesystem error count as "no voicing"
    // instead of throwing.
    const fs::path spectrumFile = VoicingFiles::of(root, voicing).spectrum();
    std::error_code ec;
    if (!plainName(voicing) || !fs::is_regular_file(spectrumFile, ec))
        return refuse("no voicing \"" + voicing + "\" in " + root.matrices().string());

    // The same reader as loading, so the tool renders what the window would.
    const SpectrumReading reading = readVoicingSpectrum(spectrumFile);
    if (reading.missing) return refuse("\"" + spectrumFile.string() + "\" cannot be read");
    // A short spectrum file is only a warning; rendering still goes ahead with the missing values
    // read as 0.
    if (reading.recordsRead < kVoicingSpectrumRecords)
        context.err << context.program << ": \"" << spectrumFile.string() << "\" holds "
                    << reading.recordsRead << " of its " << kVoicingSpectrumRecords
                    << " spectrum values; the rest read as 0\n";

    // When --out is not given, the Ephemeral folder of the root is used. Either folder is created
    // with its parents.
    const fs::path folder = out ? *out : root.ephemeral();
    RenderingPartials partials;
    // A directory that cannot be created throws, and so can the rendering. Either failure ends
    // with 1 after the reason.
    try {
        fs::create_directories(folder);
        partials = ComputeRendering(reading.spectrum, *d, *di, letter, folder);
    } catch (const std::exception& error) {
        context.err << context.program << ": the rendering could not be written: " << error.what() << "\n";
        return 1;
    }
    // Two lines are printed, real then imaginary, each with its partial count and dividend
    // separated by a tab.
    context.out << PartialsText(DensityPart::Real, partials.partialsR) << '\t' << DividendText(*d) << '\n'
                << PartialsText(DensityPart::Imaginary, partials.partialsI) << '\t' << DividendText(*di)
                << '\n';
    return 0;
}

} // namespace quenmoor::cli
