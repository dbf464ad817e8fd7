#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"
#include "quenmoor/viewer/data_page/spectra_views.h"
#include "quenmoor/viewer/data_page/spectrum_strip.h"

#include <filesystem>
#include <functional>
#include <span>

namespace quenmoor {

// The data page as plain data: the derived arrays, the strip and what is shown.
struct DataPageState {
    DerivedSpectra spectra;
    StripState strip;
    StripDrawing drawing; // the strip's last drawing
    StripSurfaces surfaces;
    SpectraViewState views;                         // the polar and chart views over the strip
    double referencePitch = kDefaultReferencePitch; // A4 in Hz for every note the page names
};

// Recomputes the derived arrays from the loaded spectrum (positions 0..32768). The root bin goes
// back to 0; the zoom factor becomes the one that belongs to the zoom caption shown, so that a
// derivation at "40x" or "80x" still examines at least one bin per column.
void DeriveSpectra(DataPageState& page, std::span<const Complex> loadedSpectrum);

// Redraws the strip and paints its surfaces.
void redrawStrip(DataPageState& page);

// The page's part of opening it: resets the zoom and scroll bar, hides the maps (a chart stays up),
// derives and draws the strip.
void OpenDataPage(DataPageState& page, std::span<const Complex> loadedSpectrum);
// A view button: the linear, polar or chart view from the current arrays and strip table.
void SpectraTypeClicked(DataPageState& page, SpectraView view, const std::function<void()>& yield);
// "zoom": the next zoom step, then the strip again.
void SpectraZoomClicked(DataPageState& page);
// The scroll bar moved to a value (held to its range); the strip is drawn again. A disabled
// scroll bar does not move.
void SpectraScrolled(DataPageState& page, int value);
// A double click on the magnitude strip: writes the harmonic series of the root bin to the file and
// returns true, or does nothing and returns false while no root has been chosen.
bool SpectraMapDoubleClicked(const DataPageState& page, const std::filesystem::path& file);

} // namespace quenmoor
