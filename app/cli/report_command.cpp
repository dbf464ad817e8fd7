// report: one JSON object on standard output with what the main window shows of a voicing.

#include "commands.h"
#include "report.h"

#include "quenmoor/version/program_version.h"
#include "quenmoor/viewer/loaded_voicing.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenmoor::cli {

namespace {

// The parts of the report in the order of their keys; a new part adds one line here.
constexpr std::array<ReportSection, 4> kReportSections{
    reportLoadedVoicing,
    reportDataPage,
    reportSpectrumCharts,
    reportSungPitch,
};

constexpr const char* kUsageRest =
    " VOICING [--pitch HZ] [--root DIR]\n"
    "\n"
    "Prints one JSON object (UTF-8, one line) with what the main window shows of the voicing once it\n"
    "is loaded: its name, the \"Real/Imag Ratio\" and \"Magnitude Norm\" captions, and more, and last\n"
    "\"quenmoor_version\", the version of the program that made it. Reads the voicing's files only;\n"
    "writes nothing. The \"pitch\" key names the sung pitch's note at the reference pitch of A4\n"
    "chosen in the main window (440 Hz unless chosen).\n"
    "\n"
    "  --pitch HZ  name the note at this reference pitch of A4 instead, 415 to 466\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "A spectrum file that is missing or short is named on standard error and its missing values\n"
    "read as 0, as loading does. Exit status: 0 when the report was printed, 2 when the voicing does\n"
    "not exist or the arguments are wrong.\n";

} // namespace

int reportCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // --pitch is the only valued option. --root, --help and the operand are left for
    // readCommandWords.
    const ValueOptions options = takeValueOptions(args, {"--pitch"}, context, usage);
    if (options.exit) return *options.exit;
    // An empty result means --pitch was refused, and the command exits with 2.
    const std::optional<double> chosenPitch = pitchOption(options, context);
    if (!chosenPitch) return 2;
    const CommandWords words = readCommandWords(options.rest, context, usage);
    if (words.exit) return *words.exit;
    const RootFolder& root = words.root;
    const std::vector<std::string>& names = words.operands;
    // Exactly one voicing is reported. No name and several names get different reasons, both
    // followed by the usage.
    if (names.size() != 1) {
        context.err << context.program << ": " << (names.empty() ? "which voicing?" : "one voicing at a time")
                    << "\n\n"
                    << usage;
        return 2;
    }

    const std::string& voicing = names.front();
    // The catalogue is checked before any file is read, so an unknown name exits with 2 and reads
    // nothing.
    if (!isCatalogued(root, voicing)) {
        context.err << context.program << ": no voicing \"" << voicing << "\" in " << root.matrices().string()
                    << "\n";
        return 2;
    }

    const std::filesystem::path spectrumFile = VoicingFiles::of(root, voicing).spectrum();
    SpectrumReading reading = readVoicingSpectrum(spectrumFile);
    // A notice is printed only when the spectrum file is missing or short. The report is still
    // printed, with the missing values read as 0.
    const std::string notice = spectrumNotice(spectrumFile, reading);
    if (!notice.empty()) context.err << notice << "\n";

    // The reference pitch for naming notes is decided from the options, the parsed --pitch and the
    // root's stored setting.
    const double referencePitch = namingPitch(options, *chosenPitch, root);
    // The spectrum is moved into the input, and reading is not used after this line.
    const ReportInput input{root, voicing, std::move(reading.spectrum), reading.recordsRead, referencePitch};
    JsonWriter report;
    report.beginObject();
    // Each section adds its keys to the one open object, in the order of kReportSections.
    // quenmoor_version is always written after all of them.
    for (const ReportSection section : kReportSections) section(report, input);
    // Lets a figure be cited with the program that computed it.
    report.key("quenmoor_version").value(versionText());
    report.endObject();
    // The object is printed as one line followed by a newline.
    context.out << report.text() << "\n";
    return 0;
}

} // namespace quenmoor::cli
