/*
 * Holds the tool-tip texts of the windows' controls and finds them by widget object name.
 * controlHelp tries the exact name first, then the name with one trailing 2 or 3 removed, so that
 * the secondary and tertiary channels share the primary channel's texts. It returns the text
 * HTML-escaped inside a paragraph, or an empty string when no entry matches. applyControlHelp
 * walks every child widget of a window and sets the tool tip of each one that has a text, leaving
 * the others' tool tips as they were.
 */
#include "quenmoor/viewer/ui/control_help.h"

#include <QWidget>

namespace quenmoor {

namespace {

struct Help {
    const char* name;
    const char* text;
};

// Shared by the caption (Label3) and the value (nRatio), so hovering over either shows the same
// text.
constexpr const char* kRatioHelp =
    "Real/Imag Ratio: the sums of the spectrum's real parts (r) and of its imaginary parts (i), each "
    "frequency counted as a share of that part's strongest. Small sums mean a few strong harmonics "
    "carry the voice; large ones, energy spread over many frequencies, as in breath or noise.";
constexpr const char* kNormHelp =
    "Magnitude Norm: the two sums of Real/Imag Ratio added together, one figure for how widely the "
    "voice's energy is spread: lower for a clean, steady tone, higher for a breathy or noisy one.";

// Shared by the real and imaginary dividend labels; the channels' copies reach it through kindOf.
constexpr const char* kDividendHelp =
    "Dividend: a partial plays when it is at least 1/dividend as strong as the strongest, so 1.000 "
    "keeps only the strongest, 2.000 all of at least half its strength and 32768 every one. [FSHR] "
    "(full-spectrum harmonic reinforcement): the noise made from the whole spectrum plays instead.";

// By object name; the channels' controls under their primary channel's name.
constexpr Help kHelp[] = {
    {"Processing", "Opens Harmonic Processing, where you record a voice and turn recordings into voicings."},
    {"Depth", "Raises the contrast of the large picture: 0.00 shows it as stored, 1.00 triples each colour's "
              "distance from mid-grey."},
    {"Contrast",
     "The contrast set by the bar above: 0.00 shows the picture as stored, 1.00 triples each colour's "
     "distance from mid-grey."},
    {"Orientation", "(x/y): the matrix as stored. (y/x): the matrix transposed, its two axes exchanged."},
    {"Label3", kRatioHelp},
    {"nRatio", kRatioHelp},
    {"Label4", kNormHelp},
    {"nNorm", kNormHelp},
    {"iDensity",
     "How many partials (the single frequencies that make up the voice) of the spectrum's imaginary "
     "part this channel plays, heard on the left: to the left only the strongest, to the right more and "
     "more of the quieter ones. Shift with an arrow key gives the other bar this bar's setting."},
    {"Density",
     "How many partials (the single frequencies that make up the voice) of the spectrum's real part "
     "this channel plays, heard on the right: to the left only the strongest, to the right more and "
     "more of the quieter ones. Shift with an arrow key gives the other bar this bar's setting."},
    {"iPartials",
     "Partials ( i ): how many partials of the spectrum's imaginary part (the left channel) the last "
     "rendering kept. [ALL]: the reinforcement noise, made from the whole spectrum, plays instead."},
    {"Partials",
     "Partials ( r ): how many partials of the spectrum's real part (the right channel) the last "
     "rendering kept. [ALL]: the reinforcement noise, made from the whole spectrum, plays instead."},
    {"Dividend", kDividendHelp},
    {"iDividend", kDividendHelp},
    {"Compute",
     "Makes this channel's sound from the partials the two bars let in, in all five stretches (÷1 to "
     "÷4). While the channel plays, the button shows how long it has been playing."},
    {"Generate", "Plays this channel's sound in a loop on its output; a second click, on \"Silence Aural "
                 "Rendering\", stops it."},
    {"SpectraType(0)",
     "linear: the spectrum strips, the imaginary part, the real part and the magnitude from 0 Hz at "
     "the left, each pixel column showing the strongest frequency it covers."},
    {"SpectraType(1)",
     "polar: every frequency as a line as long as its strength, at the angle of its note (left, C at "
     "the top) and of its phase (right), with each quarter of phase's share of the spectrum."},
    {"SpectraType(2)",
     "chart: the spectrum summed by note (columns) and octave (rows), each cell's sum as a share of the "
     "strongest frequency above its phase, with the fundamental boxed and named below the chart."},
    {"SpectraZoom",
     "zoom: shows the strips 5, 10, 20, 40 and 80 times wider in turn, then the whole spectrum (0 to "
     "15.6 kHz) again; zoomed in, the scroll bar moves along the spectrum."},
    {"SpectraData",
     "data: shows the voicing's summary chart, statistics over its six matrices; a click on the chart "
     "returns to the matrices."},
    {"SpectraExit", "close: closes the data page and returns to the matrices."},
};

// "Dividend2" and "iPartials3" are the secondary and tertiary channels' "Dividend" and "iPartials".
QString kindOf(const QString& objectName) {
    // Examples: "Dividend2" gives "Dividend", "Noise1" stays as it is, and "SpectraType(2)" ends
    // in ')' and stays whole. Only one character is chopped, and an empty name is returned
    // unchanged.
    QString kind = objectName;
    if (!kind.isEmpty() && (kind.back() == QLatin1Char('2') || kind.back() == QLatin1Char('3'))) kind.chop(1);
    return kind;
}

} // namespace

QString controlHelp(const QString& objectName) {
    // The exact name is tried first, so "Label3" finds its own entry before its chopped form
    // "Label" is tried. Within each name, the first matching entry in kHelp wins.
    for (const QString& name : {objectName, kindOf(objectName)})
        for (const Help& help : kHelp)
            if (name == QLatin1String(help.name))
                // As rich text, so that the tool tip wraps its sentences rather than running across
                // the screen.
                return QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(help.text).toHtmlEscaped());
    // Neither the name nor its kind has an entry.
    return {};
}

void applyControlHelp(QWidget* window) {
    // findChildren searches the whole widget tree below the window, not just its direct children.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString help = controlHelp(widget->objectName());
        if (!help.isEmpty()) widget->setToolTip(help);
    }
}

} // namespace quenmoor
