/*
 * Switches the data page between the linear, polar and chart views. It sets visibility flags in
 * SpectraViewState and rebuilds the polar maps or the octave chart. The yield callback runs
 * between steps so that pending events can run in between.
 */
#include "quenmoor/viewer/data_page/spectra_views.h"

namespace quenmoor {

namespace {

void hideFundamental(SpectraViewState& state) {
    state.fundamentalVisible = false;
    state.fundamentalCaption.clear();
    // A blank scale height of 1 is the non-chart setting; the chart view uses 18.
    state.blankScaleHeight = 1;
}

} // namespace

void SpectraTypeClick(SpectraViewState& state, SpectraView view, const ChartSource& source, double binWidth,
                      const StripQuote& strip, const std::function<void()>& yield) {
    switch (view) {
    case SpectraView::Linear:
        state.octaveMapVisible = state.phaseLinearVisible = state.phaseMapVisible = false;
        state.octaveChartVisible = false;
        hideFundamental(state);
        yield();
        break;
    case SpectraView::Polar:
        // The polar view changes flags, then empties the maps and yields, so any event run there
        // meets empty maps before DrawPolarMaps fills them.
        yield();
        state.octaveMapVisible = state.phaseLinearVisible = state.phaseMapVisible = true;
        state.octaveChartVisible = false;
        hideFundamental(state);
        state.polar = {};
        yield();
        yield();
        state.polar = DrawPolarMaps(source);
        yield();
        break;
    case SpectraView::Chart:
        state.octaveMapVisible = state.phaseLinearVisible = state.phaseMapVisible = false;
        state.octaveChartVisible = true;
        state.blankScaleHeight = 18;
        // The chart is emptied before the yield in the same way, and the caption is taken only
        // from the redrawn chart.
        state.chart = {};
        yield();
        state.chart = DrawOctaveChart(source, binWidth, strip);
        state.fundamentalCaption = state.chart.fundamental;
        // Without a non-zero bin above 0 Hz no bin names a fundamental and the line stays hidden.
        state.fundamentalVisible = !state.chart.fundamental.empty();
        break;
    }
}

void OctaveMapNamesTick(SpectraViewState& state, bool& showFlats) {
    // The current choice is applied and then flipped, so successive ticks alternate between flats
    // and sharps.
    state.octaveMapFlats = showFlats;
    showFlats = !showFlats;
}

void HideSpectraViews(SpectraViewState& state) {
    state.octaveMapVisible = state.phaseLinearVisible = state.phaseMapVisible = false;
    state.octaveChartVisible = false;
    // Caption text and blank scale height are left as they are; only the flags change.
    state.fundamentalVisible = false;
}

} // namespace quenmoor
