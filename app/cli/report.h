#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/json_writer.h"
#include "quenmoor/platform/root_folder.h"

#include <string>
#include <vector>

namespace quenmoor::cli {

// What every part of a voicing's report works from: the voicing and its spectrum as loading reads
// it (positions 0..32768).
struct ReportInput {
    RootFolder root;
    std::string voicing;
    std::vector<Complex> loadedSpectrum;
    int recordsRead = 32768; // of the spectrum file; the rest of loadedSpectrum reads as 0
    double referencePitch = kDefaultReferencePitch; // A4 in Hz for the notes the report names
};

// One part of the report: adds its keys, each with its value, to the open object. Each part lives in
// a file of its own and is listed once in the report command's table, which runs them in order.
using ReportSection = void (*)(JsonWriter& report, const ReportInput& input);

// "voicing", "ratio", "norm": the name and the figures-of-merit captions loading shows.
void reportLoadedVoicing(JsonWriter& report, const ReportInput& input);

// "quadrants", "fundamental", "octave_chart": the data page's polar and chart texts as the page
// shows them after opening and pressing "polar" and then "chart".
void reportSpectrumCharts(JsonWriter& report, const ReportInput& input);

// "peak_magnitude", "peak_hz": the data page's 100 % and the frequency of the (highest) bin holding it.
void reportDataPage(JsonWriter& report, const ReportInput& input);

// "pitch": {"hz", "note", "cents", "clarity"} of the sung pitch, its note named at the input's
// reference pitch, or null.
void reportSungPitch(JsonWriter& report, const ReportInput& input);

} // namespace quenmoor::cli
