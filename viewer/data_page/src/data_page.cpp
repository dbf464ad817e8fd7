#include "quenmoor/viewer/data_page/data_page.h"

#include "quenmoor/viewer/data_page/harmonic_series.h"

#include <algorithm>

namespace quenmoor {

void DeriveSpectra(DataPageState& page, std::span<const Complex> loadedSpectrum) {
    page.strip.zoomFactor = zoomFactorOf(page.strip.zoomCaption);
    page.strip.rootBin = 0;
    page.spectra = deriveBins(loadedSpectrum);
    // A voicing silent above 0 Hz draws nothing; its readouts show 0, not another voicing's bins.
    if (page.spectra.peakMagnitude == 0) page.strip.table = {};
}

void redrawStrip(DataPageState& page) {
    page.drawing = DrawStrip(page.strip, page.spectra);
    paintStrip(page.drawing, page.surfaces);
}

void OpenDataPage(DataPageState& page, std::span<const Complex> loadedSpectrum) {
    page.strip.zoomCaption = "zoom";
    page.strip.scroll = ScrollBarSettings{};
    // A chart shown when the page was closed stays up; the maps do not.
    page.views.octaveMapVisible = page.views.phaseLinearVisible = page.views.phaseMapVisible = false;
    DeriveSpectra(page, loadedSpectrum);
    redrawStrip(page);
}

void SpectraTypeClicked(DataPageState& page, SpectraView view, const std::function<void()>& yield) {
    SpectraTypeClick(
        page.views, view, chartSourceOf(page.spectra, page.referencePitch), kBinWidth,
        stripQuoteOf(page.strip.table), yield ? yield : [] {});
}

void SpectraZoomClicked(DataPageState& page) {
    nextZoomStep(page.strip);
    redrawStrip(page);
}

void SpectraScrolled(DataPageState& page, int value) {
    // At "zoom" the scroll bar is disabled: the strip always starts at 0 Hz.
    if (!page.strip.scroll.enabled) return;
    page.strip.scroll.value = std::clamp(value, 0, page.strip.scroll.maximum);
    redrawStrip(page);
}

bool SpectraMapDoubleClicked(const DataPageState& page, const std::filesystem::path& file) {
    return Harmonics(page.spectra, page.strip.rootBin, file);
}

} // namespace quenmoor
