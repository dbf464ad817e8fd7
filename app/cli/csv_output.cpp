// What the commands that write CSV share: their options with values, the reference pitch, the voicing's
// spectrum and the writing of a file or of standard output.

#include "cli.h"

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/reference_pitch_setting.h"
#include "quenmoor/viewer/data_page_opening.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>

namespace quenmoor::cli {

// Each word that exactly equals one of the names takes the following word as its value, and all
// other words pass to rest in their order. A repeated option keeps its last value, and a value may
// begin with a dash, so "--csv -" selects standard output. A missing or empty value stops the scan
// at once with status 2. The form "--csv=FILE" is not recognised here; it lands in rest, where
// readCommandWords refuses it.
ValueOptions takeValueOptions(const std::vector<std::string>& args,
                              std::initializer_list<std::string_view> names, CliContext& context,
                              const std::string& usage) {
    ValueOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(names.begin(), names.end(), arg) == names.end()) {
            options.rest.push_back(arg);
        } else if (i + 1 < args.size() && !args[i + 1].empty()) {
            options.values[arg] = args[++i];
        } else {
            context.err << context.program << ": " << arg << " needs a value\n\n" << usage;
            options.exit = 2;
            break;
        }
    }
    return options;
}

std::optional<double> pitchOption(const ValueOptions& options, CliContext& context) {
    const std::string text = options.value("--pitch");
    // An empty text means the option was absent, because takeValueOptions never stores an empty
    // value.
    if (text.empty()) return kDefaultReferencePitch;
    double hz = 0;
    // The whole text must parse: "440Hz" fails because the parse ends before the text does, and a
    // number outside the lowest-to-highest range also fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hz);
    if (error == std::errc() && end == text.data() + text.size() && hz >= kLowestReferencePitch &&
        hz <= kHighestReferencePitch)
        return hz;
    context.err << context.program << ": --pitch takes 415 to 466 Hz, not \"" << text << "\"\n";
    return std::nullopt;
}

double namingPitch(const ValueOptions& options, double chosen, const RootFolder& root) {
    // An explicit --pitch always wins. Otherwise the value stored in the root, or the default when
    // none is stored, passes through clampedReferencePitch.
    if (!options.value("--pitch").empty()) return chosen;
    return clampedReferencePitch(storedReferencePitch(root).value_or(kDefaultReferencePitch));
}

// The backslash is escaped too, so every escape reads back one way. A name holding a real tab
// between a and b becomes the four characters a, backslash, t, b, while a literal backslash
// followed by t becomes two backslashes and a t.
std::string tabField(const std::string& text) {
    std::string field;
    field.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            field += "\\\\";
            break;
        case '\t':
            field += "\\t";
            break;
        case '\n':
            field += "\\n";
            break;
        case '\r':
            field += "\\r";
            break;
        default:
            field += c;
        }
    }
    return field;
}

std::string unwritableOutput(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A path that does not exist, or whose status cannot be read, counts as writable; the write
    // itself then reports any failure. status follows symbolic links, so a link to a plain file is
    // accepted.
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
    return "\"" + file.string() + "\" is not a plain file; give the name of a file, or - for standard output";
}

int writeCsv(const std::string& text, const std::filesystem::path& file, CliContext& context) {
    // "-" is compared as a whole path, so "./-" names a real file called "-".
    if (file == "-") {
        context.out << text;
        return 0;
    }
    if (const std::string why = unwritableOutput(file); !why.empty()) {
        context.err << context.program << ": " << why << "\n";
        return 1;
    }
    try {
        // Only FileError is turned into status 1; any other exception from the write propagates to
        // the caller.
        writeWholeFile(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (const FileError& error) {
        context.err << context.program << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}

std::optional<DerivedSpectra> readCataloguedSpectrum(const CommandWords& words, const std::string& voicing,
                                                     CliContext& context) {
    if (!isCatalogued(words.root, voicing)) {
        context.err << context.program << ": no voicing \"" << voicing << "\" in "
                    << words.root.matrices().string() << "\n";
        return std::nullopt;
    }
    const std::filesystem::path spectrumFile = VoicingFiles::of(words.root, voicing).spectrum();
    const SpectrumReading reading = readVoicingSpectrum(spectrumFile);
    const std::string notice = spectrumNotice(spectrumFile, reading);
    // The notice is only reported: the spectrum still goes on to deriveBins, and the return value
    // gives no sign that the file was short.
    if (!notice.empty()) context.err << notice << "\n";
    return deriveBins(reading.spectrum);
}

} // namespace quenmoor::cli
