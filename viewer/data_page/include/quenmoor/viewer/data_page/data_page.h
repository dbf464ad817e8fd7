#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"
#include "quenmoor/viewer/data_page/spectra_views.h"
#include "quenmoor/viewer/data_page/spectrum_strip.h"

#include <filesystem>
#include <functional>
#include <span>

namespace quenmoor {

// What the window shows: the matrix view (page closed), the page, or the summary chart picture in
// its place. The curtain is up while the page or the picture is.
enum class PageShown { Closed, Open, Picture };

// The data page as plain data: the derived arrays, the strip and what is shown.
struct DataPageState {
    DerivedSpectra spectra;
    StripState strip;
    StripDrawing drawing; // the strip's last drawing
    StripSurfaces surfaces;
    SpectraViewState views; // the polar and chart views over the strip
    PageShown shown = PageShown::Closed;
};

// Recomputes the derived arrays from the loaded spectrum (positions 0..32768). The root bin goes
// back to 0; the zoom factor becomes the one that belongs to the zoom caption shown, so that a
// derivation at "40x" or "80x" still examines at least one bin per column.
void DeriveSpectra(DataPageState& page, std::span<const Complex> loadedSpectrum);

// Redraws the strip and paints its surfaces.
void redrawStrip(DataPageState& page);

// "Data Page": resets the zoom and scroll bar, hides the maps, derives and draws. `yield` lets
// pending window events run once, after the curtain goes up.
void ShowData(DataPageState& page, std::span<const Complex> loadedSpectrum,
              const std::function<void()>& yield);
// A view button: the linear, polar or chart view from the current arrays and strip table.
void SpectraTypeClicked(DataPageState& page, SpectraView view, const std::function<void()>& yield);
// "zoom": the next zoom step, then the strip again.
void SpectraZoomClicked(DataPageState& page);
// The scroll bar moved to a value (held to its range); the strip is drawn again. A disabled
// scroll bar does not move.
void SpectraScrolled(DataPageState& page, int value);
// "data": the summary chart picture in place of the page.
void SpectraDataClicked(DataPageState& page);
// A click on the summary chart picture: back to the matrix view.
void DataPageClicked(DataPageState& page);
// "close": back to the matrix view.
void SpectraExitClicked(DataPageState& page);
// Loading a voicing closes the page and hides its views.
void VoicingLoaded(DataPageState& page);

// A double click on the magnitude strip: writes the harmonic series of the root bin to the file and
// returns true, or does nothing and returns false while no root has been chosen.
bool SpectraMapDoubleClicked(const DataPageState& page, const std::filesystem::path& file);

} // namespace quenmoor
