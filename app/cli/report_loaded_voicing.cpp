// The report's first keys: the voicing and the two figures of merit as the gallery column shows them.

#include "report.h"

#include "quenmoor/viewer/loaded_voicing.h"

namespace quenmoor::cli {

void reportLoadedVoicing(JsonWriter& report, const ReportInput& input) {
    const FiguresOfMerit figures = figuresOfMerit(input.loadedSpectrum);
    report.key("voicing").value(input.voicing);
    report.key("ratio").value(ratioCaption(figures));
    report.key("norm").value(normCaption(figures));
}

} // namespace quenmoor::cli
