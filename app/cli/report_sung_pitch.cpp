// The report's "pitch" key: the sung pitch of the voicing, or null where it has none.

#include "report.h"

#include "quenmoor/analysis/sung_pitch.h"

#include <cmath>
#include <span>

namespace quenmoor::cli {

void reportSungPitch(JsonWriter& report, const ReportInput& input) {
    // Positions 1.. of the loaded spectrum are the file's bins from 0 Hz; a short file's missing
    // records are no part of the voice.
    const std::optional<SungPitch> pitch = estimateSungPitch(
        std::span(input.loadedSpectrum).subspan(1, static_cast<std::size_t>(input.recordsRead)),
        input.referencePitch);
    report.key("pitch");
    if (!pitch) {
        report.null();
        return;
    }
    report.beginObject();
    report.key("hz").value(std::nearbyint(pitch->hz * 100) / 100);
    report.key("note").value(pitch->note.name);
    report.key("cents").value(pitch->note.cents);
    report.key("clarity").value(pitch->clarity);
    report.endObject();
}

} // namespace quenmoor::cli
