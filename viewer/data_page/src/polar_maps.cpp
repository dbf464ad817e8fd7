/*
 * Draws two polar maps of the spectrum, where each bin above 0 Hz becomes a line from the centre
 * whose length is its magnitude relative to the peak. On the octave map the angle is the bin's
 * place within its octave; on the phase map it is the bin's phase. DrawPolarMaps builds both line
 * lists and sums the lengths by phase quadrant for the percentage captions. paintMapLines renders
 * a list into a bitmap. The decoration builders add the circle, diameters and labels separately
 * from the data.
 */
#include "quenmoor/viewer/data_page/polar_maps.h"

#include "quenmoor/analysis/number_format.h"
#include "quenmoor/analysis/spectrum_bins.h"

#include <cmath>

namespace quenmoor {

namespace {

const double kPi = 4 * std::atan(1.0);

// Top-left corners of the twelve 25 × 17 label boxes, clockwise from the top.
constexpr int kLabelBoxes[12][2] = {{184, 10},  {278, 34}, {340, 99}, {367, 190}, {340, 280}, {276, 346},
                                    {185, 370}, {94, 346}, {26, 282}, {4, 190},   {26, 99},   {95, 34}};

// The point at `radius` from the centre, `angle` radians clockwise from straight up.
void mapPoint(double radius, double angle, int& x, int& y) {
    // Sine goes to x and minus cosine to y because screen y grows downward. Radius 10 at π/2 lands
    // 10 px right of the centre.
    x = static_cast<int>(std::nearbyint(kMapCentre + radius * std::sin(angle)));
    y = static_cast<int>(std::nearbyint(kMapCentre - radius * std::cos(angle)));
}

ChartLine lineFromCentre(double radius, double angle, Colour colour) {
    ChartLine line{kMapCentre, kMapCentre, 0, 0, colour};
    mapPoint(radius, angle, line.x1, line.y1);
    return line;
}

// Circle, six diameters starting at `firstDegrees` and 30° apart, and the twelve labels.
ChartDrawList mapDecorations(double firstDegrees, const std::array<std::string, 12>& labels) {
    ChartDrawList list;
    for (int i = 0; i < 6; ++i) {
        const double angle = (firstDegrees + 30 * i) * kPi / 180;
        ChartLine line{0, 0, 0, 0, kChartDarkGrey};
        // The far end sits at angle + π, so each line is a full diameter and six of them make
        // twelve spokes. The octave map starts at 15°, which places its spokes between the labels,
        // while the phase map starts at 0° and runs through them.
        mapPoint(kMapCircleRadius, angle + kPi, line.x0, line.y0);
        mapPoint(kMapCircleRadius, angle, line.x1, line.y1);
        list.lines.push_back(line);
    }
    list.circles.push_back({kMapCentre, kMapCentre, kMapCircleRadius, kChartDarkGrey});
    for (int i = 0; i < 12; ++i)
        list.texts.push_back(
            {kLabelBoxes[i][0] + 12.5, kLabelBoxes[i][1], labels[i], kChartDarkGrey, TextAnchor::Centre});
    return list;
}

} // namespace

std::array<std::string, 12> octaveMapLabels(bool flats) {
    if (flats) return {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    return {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}

ChartDrawList octaveMapDecorations(bool flats) {
    return mapDecorations(15, octaveMapLabels(flats));
}

ChartDrawList phaseMapDecorations() {
    std::array<std::string, 12> labels;
    for (int i = 0; i < 12; ++i) labels[i] = std::to_string(30 * i) + "°";
    return mapDecorations(0, labels);
}

int phaseQuadrant(double phase) {
    // Negative phases fall in quadrant 0, and phases of 270 or more, as well as NaN, fall in
    // quadrant 3.
    if (phase < 90) return 0;
    if (phase < 180) return 1;
    if (phase < 270) return 2;
    return 3;
}

PolarMaps DrawPolarMaps(const ChartSource& source) {
    PolarMaps maps;
    // Without a non-zero bin above 0 Hz there is nothing to scale: the maps keep their decorations.
    if (!(source.peak > 0)) return maps;
    // This is the C nine semitones below the reference A: 440 Hz gives about 261.63 Hz.
    const double lowC = source.referencePitch * std::exp2(-9.0 / 12);

    for (int p = 2; p <= kChartLastPosition; ++p) {
        const double r = source.magnitude[p] / source.peak * kMapReach;
        // Lines shorter than a pixel are not drawn, but their length still counts in the quadrant
        // sums.
        if (r >= 1) {
            // 0° is C at the reference pitch, each equal-tempered semitone 30° further round.
            const double octaves = std::log2((p - 1) * kBinWidth / lowC);
            const double a = 2 * kPi * (octaves - std::floor(octaves));
            maps.octaveLines.push_back(lineFromCentre(r, a, source.colour[p]));
            // Phase in degrees becomes radians clockwise from the top, matching the phase-map
            // labels.
            const double b = 2 * kPi * source.phase[p] / 360;
            maps.phaseLines.push_back(lineFromCentre(r, b, source.colour[p]));
        }
        maps.quadrantSums[phaseQuadrant(source.phase[p])] += r;
    }

    const auto& q = maps.quadrantSums;
    const double total = ((q[0] + q[1]) + q[2]) + q[3];
    // Each caption is its quadrant's share of all four sums, in per cent.
    for (int k = 0; k < 4; ++k) maps.quadCaptions[k] = FormatNumber(q[k] * 100 / total, "###.000") + "%";
    return maps;
}

Bitmap paintMapLines(const std::vector<ChartLine>& lines) {
    Bitmap map(2 * kMapCentre + 2, 2 * kMapCentre + 2);
    for (const ChartLine& l : lines) map.line(l.x0, l.y0, l.x1, l.y1, l.colour);
    return map;
}

std::vector<ChartText> quadDataTexts(const std::array<std::string, 4>& captions) {
    // 49 px wide labels: the right-hand two end at x 336 + 49.
    return {{385, 8, captions[0], kChartDarkGrey, TextAnchor::Right},
            {385, 373, captions[1], kChartDarkGrey, TextAnchor::Right},
            {8, 373, captions[2], kChartDarkGrey, TextAnchor::Left},
            {8, 8, captions[3], kChartDarkGrey, TextAnchor::Left}};
}

} // namespace quenmoor
