#pragma once

#include "quenmoor/platform/bitmap.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <array>
#include <cstdint>
#include <string>

namespace quenmoor {

inline constexpr int kStripColumns = 800;
inline constexpr int kStripRows = 7;
inline constexpr int kFrequencyLabels = 7;
// The columns the 792-pixel drawing areas show; the table's last eight are drawn but never seen.
inline constexpr int kVisibleStripColumns = 792;
// How many pixel columns either side of the pointer a double click looks for the peak aimed at.
inline constexpr int kSnapColumns = 3;

// What the strip recorded of each pixel column's strongest bin, by column j = 1..800 (column 0 is
// never written) and row: 0 frequency in Hz, 1 magnitude in per cent of the peak, 2 phase in degrees,
// 3 sign of the real part, 4 absolute real part in per cent, 5 sign of the imaginary part, 6 absolute
// imaginary part in per cent. Percentages are truncated to 7 decimals.
struct StripTable {
    std::array<std::array<double, kStripRows>, kStripColumns + 1> columns{};

    double operator()(int column, int row) const { return columns[column][row]; }
};

// The settings of the strip's scroll bar, in the order the zoom cycle sets them.
struct ScrollBarSettings {
    int value = 0;
    int maximum = 16000;
    int largeChange = 16000;
    int smallChange = 20;
    bool enabled = false;

    bool operator==(const ScrollBarSettings&) const = default;
};

// The strip's zoom, scroll and readout state.
struct StripState {
    std::string zoomCaption = "zoom"; // the caption of the zoom button
    ScrollBarSettings scroll;
    float stripOffset = 0;    // bins skipped before the first column when last drawn
    float stripStep = 20;     // bins per pixel column
    float zoomFactor = 1;     // zoomFactor × stripStep bins are examined per column
    std::int16_t rootBin = 0; // root of the harmonic series, a bin number
    StripTable table;
};

// One pixel column x = j − 1 of the four surfaces, in the colour of its strongest bin (black when
// it found none).
struct StripColumn {
    Colour colour = 0;
    int magnitudeTop = 253; // magnitude strip: a line from y 253 up to here
    int realEnd = 63;       // real strip: a line from the centre y 63 to here
    int imagEnd = 63;       // imaginary strip: a line from the centre y 63 to here
    int phaseY = 117;       // phase strip: one pixel at this y
};

// Everything one drawing of the strip puts on screen.
struct StripDrawing {
    std::array<std::string, kFrequencyLabels> frequencyLabels;
    std::array<StripColumn, kStripColumns> columns{};
};

// The four strip surfaces, their drawing areas only.
struct StripSurfaces {
    Bitmap magnitude{792, 254};
    Bitmap real{792, 127};
    Bitmap imag{792, 127};
    Bitmap phase{792, 118};
};

enum class StripSurface { Magnitude, Real, Imaginary, Phase };

inline constexpr Colour kCentreLineColour = rgb(64, 64, 64);
inline constexpr int kCentreLineY = 63;

// The bins per column that belongs to a zoom caption ("zoom" 20 … "80x" 0.25), or 0 for another text.
float stripStepOf(const std::string& caption);
// The zoom factor that belongs to a zoom caption: 2 at "40x", 4 at "80x", otherwise 1.
float zoomFactorOf(const std::string& caption);

// Redraws the strip at the scroll bar's value and the zoom caption's step, and rewrites the table
// columns whose bins are not all silent.
StripDrawing DrawStrip(StripState& strip, const DerivedSpectra& spectra);
// Paints a drawing onto the four surfaces, centre lines over the real and imaginary strips.
void paintStrip(const StripDrawing& drawing, StripSurfaces& surfaces);

// The zoom button: the next of the six zoom steps with its scroll bar settings; the strip is not
// redrawn here.
void nextZoomStep(StripState& strip);

// The table column a pointer x (pixels on a strip surface) reads: one pixel right of the pointer.
int readoutColumn(double pointerX);
// The tool tip of a strip surface for a table column.
std::string readoutText(const StripTable& table, StripSurface surface, int column);
// A pointer move over a strip surface: returns its tool tip; the magnitude, real and imaginary strips
// also take the column's bin as the root of the harmonic series.
std::string PointerMoved(StripState& strip, StripSurface surface, double pointerX);
// The short readout beside a strip's tool tip, of the column the tool tip reads: its strongest bin's
// note in whole cents, its Hz to one decimal and the strip's per cent to one decimal (the signed
// real or imaginary part on those strips, else the magnitude), e.g. "A4 −2 ¢ · 439.5 Hz · 100.0%";
// empty where the column has no note.
std::string pointerNoteReadout(const StripTable& table, StripSurface surface, double pointerX,
                               double referencePitch);

// The root a double click at pointer x (pixels on the magnitude strip) aims at: the strongest bin
// that the visible columns within kSnapColumns of the column under the pointer drew, as a bin number
// (bin k at k × 0.9765625 Hz), the lowest of equal ones; 0 where those columns drew none but 0 Hz.
// A peak lies in one column at the widest zoom, so a pointer a column or two off still takes it.
int snappedRootBin(const StripState& strip, const DerivedSpectra& spectra, double pointerX);

} // namespace quenmoor
