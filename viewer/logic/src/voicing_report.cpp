/*
 * Builds a small JSON report of a voicing's loading figures. buildVoicingReport fills a
 * VoicingReport through addLoadingFigures. That function reads the voicing's spectrum file, passes
 * any notice about the reading to input.notice, and adds the voicing name and the ratio and norm
 * captions as string fields. VoicingReport keeps its fields in the order they were added, each
 * value escaped on arrival, and json() joins them into one object. voicingExists separately checks
 * that a voicing name refers to a folder under the root.
 */
#include "quenmoor/viewer/voicing_report.h"

#include "quenmoor/viewer/loaded_voicing.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// A JSON string: quotes, backslashes and control characters escaped, other bytes (UTF-8) as they are.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

void VoicingReport::addString(std::string key, std::string_view value) {
    // The value is escaped once, here, and stored ready to emit; json() escapes only the keys. A
    // repeated key is not merged: both fields are emitted in order.
    fields_.emplace_back(std::move(key), jsonString(value));
}

std::string VoicingReport::json() const {
    std::string out = "{";
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // A comma goes before every field but the first, so a report with no fields gives "{}".
        if (i) out += ',';
        out += jsonString(fields_[i].first);
        out += ':';
        out += fields_[i].second;
    }
    out += '}';
    return out;
}

bool voicingExists(const RootFolder& root, const std::string& voicing) {
    std::error_code error;
    // The empty name and "!source" are rejected before any filesystem access. The error_code
    // overload makes a failed check count as false instead of throwing.
    return !voicing.empty() && voicing != "!source" && fs::is_directory(voicingFolder(root, voicing), error);
}

void addLoadingFigures(VoicingReport& report, const ReportInput& input) {
    const fs::path file = voicingSpectrumFile(input.root, input.voicing);
    const SpectrumReading reading = readVoicingSpectrum(file);
    const std::string notice = spectrumNotice(file, reading);
    // The notice is shown only when spectrumNotice returns text; the figures are computed from
    // reading.spectrum either way.
    if (!notice.empty()) showMessage(input.notice, notice);
    const FiguresOfMerit figures = figuresOfMerit(reading.spectrum);
    report.addString("voicing", input.voicing);
    report.addString("ratio", ratioCaption(figures));
    report.addString("norm", normCaption(figures));
}

VoicingReport buildVoicingReport(const ReportInput& input) {
    VoicingReport report;
    addLoadingFigures(report, input);
    return report;
}

} // namespace quenmoor
