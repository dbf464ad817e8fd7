#pragma once

#include "quenmoor/viewer/data_page/octave_chart.h"
#include "quenmoor/viewer/data_page/polar_maps.h"

#include <functional>
#include <string>

namespace quenmoor {

// The three view buttons "linear", "polar" and "chart" of the data page.
enum class SpectraView { Linear = 0, Polar = 1, Chart = 2 };

// What the view buttons show over the spectrum strip, as plain data the page copies onto its
// surfaces. The octave chart keeps its drawing while hidden; the maps are drawn anew on each press.
struct SpectraViewState {
    bool octaveMapVisible = false;
    bool phaseMapVisible = false;
    bool phaseLinearVisible = false; // the phase strip under the maps
    bool octaveChartVisible = false;
    bool fundamentalVisible = false;
    std::string fundamentalCaption;
    int blankScaleHeight = 1;    // 18 covers the strip's frequency scale under the fundamental line
    bool octaveMapFlats = false; // the octave map names its five black keys as flats
    PolarMaps polar;
    OctaveChart chart;
};

// A view button's click: shows the linear, polar or chart view and draws it from the current
// derived arrays. `yield` lets pending window events run where the page does so: three times
// before the maps are drawn and once after, once after the chart is cleared.
void SpectraTypeClick(SpectraViewState& state, SpectraView view, const ChartSource& source, double binWidth,
                      const StripQuote& strip, const std::function<void()>& yield);

// The timer's turn of the octave-map names: flats when `showFlats`, else sharps; then `showFlats`
// flips for the next tick.
void OctaveMapNamesTick(SpectraViewState& state, bool& showFlats);

// Loading a voicing hides every view and the fundamental line.
void HideSpectraViews(SpectraViewState& state);

} // namespace quenmoor
