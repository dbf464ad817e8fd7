#pragma once

namespace quenmoor {

// Positions in the chart tables (column, line, band). A table line is one chart column of figures;
// a table column one chart row, the even ones carrying texts, each odd one the bars of the even
// column after it.

// Lines, by what the main columns hold in them.
inline constexpr int kSignedRealLine = 1;    // S_R, and S_R relative to its maximum
inline constexpr int kShareLine = 2;         // the two shares of S_C − S_R and S_C
inline constexpr int kBrightnessLine = 3;    // the brightness sums U_I, U_R, U_C and their order
inline constexpr int kDifferenceLine = 4;    // S_C − S_R, and its ratio to S_R
inline constexpr int kSignedModulusLine = 5; // S_C, and S_C relative to its maximum

// Bands of ChartValues and ChartTexts: the left figure (a bar's left end), the middle (a label),
// the right figure (a bar's right end).
inline constexpr int kLeftBand = 1;
inline constexpr int kMiddleBand = 2;
inline constexpr int kRightBand = 3;

// Column 0 holds the maxima the relative sums divide by: over the channel columns in band 0, over
// the totals columns in band 1.
inline constexpr int kMaximaColumn = 0;
inline constexpr int kChannelMaximaBand = 0;
inline constexpr int kTotalsMaximaBand = 1;

// Bands of ChartLayout.
inline constexpr int kRowTopBand = 1;
inline constexpr int kColumnLeftBand = 2;
inline constexpr int kRowColourBand = 3;

} // namespace quenmoor
