/*
 * Builds the About text as one string: the version line, or the program name when that line is
 * empty, a one-line description and the licence, then each folder of the root folder with what it
 * keeps, the settings file's path and the help key.
 */
#include "quenmoor/viewer/about.h"

namespace quenmoor {

std::string aboutText(const std::string& versionLine, const RootFolder& root) {
    // Each folder takes two lines: its path indented by two spaces, then what it holds indented by
    // six.
    const auto folder = [](const std::filesystem::path& path, const char* holds) {
        return "  " + path.string() + "\n      " + holds + "\n";
    };
    std::string text = versionLine.empty() ? std::string("Quenmoor") : versionLine;
    text += "\nHarmonic analysis of a voice.\n\n";
    text += kLicenceText;
    text += "\n\nYour files live in the root folder\n  " + root.root.string() + "\n";
    text += "(the folder named by QUENMOOR_ROOT when it is set):\n";
    text += folder(root.waves(), "recordings waiting to be processed");
    text += folder(root.completed(), "recordings already processed");
    text += folder(root.waves() / "Originals", "recordings kept as they were before Convert");
    text += folder(root.ephemeral(), "the channels' rendered sounds");
    text += folder(root.matrices(), "the voicings, one folder each, with their spectra and nine pictures");
    text += folder(root.source(), "the templates, device.cfg, visuals.txt, harmonics.txt and the recorder");
    text += "The windows' settings are kept in\n  " + (root.source() / "quenmoor.ini").string() + "\n\n";
    text += "F1 opens the user guide.";
    return text;
}

} // namespace quenmoor
