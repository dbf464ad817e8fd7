#pragma once

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// The three header lines of the harmonic series table, 84 characters each.
extern const char* const kHarmonicsHeader[3];

// One row of the harmonic series table, its values before they are formatted.
struct HarmonicRow {
    int ratio = 1;            // the root is 1; an overtone's multiple or a subharmonic's divisor
    bool subharmonic = false; // the bin divides the root
    int bin = 0;              // the bin as the root bin counts it: bin × BinWidth Hz
    double hz = 0;
    double relativeMagnitude = 0; // per cent of the root's magnitude
    double relativePhase = 0;     // whole degrees, the root at 90
    double percentOfPeak = 0;
    double phase = 0;     // the bin's own phase in whole degrees
    double realShare = 0; // |re| and |im| as per cent of |re| + |im|
    double imagShare = 0;
    bool realPositive = true;
    bool imagPositive = true;
};

// The rows of the table for a root bin: the subharmonics (bins dividing the root), the root and its
// overtones up to 128 times the root or below bin 16384. Empty for a root below 1.
std::vector<HarmonicRow> harmonicRows(const DerivedSpectra& spectra, int rootBin);
// The harmonics of a sung pitch that lies between bins: harmonic n is the bin nearest n × hz (not n
// times the bin nearest hz, which drifts off the upper harmonics of a low voice), up to the 128th or
// the page's last bin. Relative columns are against the bin nearest hz.
std::vector<HarmonicRow> sungPitchRows(const DerivedSpectra& spectra, double hz);

// The note column the harmonic series window shows beside the table, line for line with it: three
// header lines, then each row's nearest note and signed cents for the reference pitch, e.g.
// "A3   -12.0" (the cents as quenmoor-cli harmonics --csv writes them, with a "+" above zero). Every
// line is kNoteColumnWidth characters. Only the header for a root below 1.
inline constexpr int kNoteColumnWidth = 11;
std::vector<std::string> harmonicsNoteColumn(const DerivedSpectra& spectra, int rootBin,
                                             double referencePitch = kDefaultReferencePitch);

// The bytes of harmonics.txt for a root bin (Windows-1252, lines ended by CR LF): the header, the
// subharmonics (bins dividing the root), the root and its overtones up to 128 times the root or
// below bin 16384. Empty for a root below 1.
std::string harmonicsFileBytes(const DerivedSpectra& spectra, int rootBin);

// RootFrequency: the root bin's frequency in Hz.
double RootFrequency(int rootBin);
// The harmonic series window's caption, e.g. " Harmonic Series for 1953.125000Hz".
std::string harmonicsCaption(int rootBin);
// The caption with the root's nearest note beside it (UTF-8), as the window shows it:
// " Harmonic Series for 439.453125Hz · A4 −1.7 ¢"; without a note for a root below 1.
std::string harmonicsCaption(int rootBin, double referencePitch);

// Writes the table to the file (replacing it) for a root of 1 or more; a root below 1 writes
// nothing and returns false. Throws FileError when the file cannot be written.
bool Harmonics(const DerivedSpectra& spectra, int rootBin, const std::filesystem::path& file);

// The lines of harmonics.txt as the window shows them, turned from Windows-1252 into UTF-8.
std::vector<std::string> harmonicsWindowLines(const std::string& fileBytes);

} // namespace quenmoor
