#pragma once

#include "quenmoor/viewer/data_page/derived_spectra.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// The three header lines of the harmonic series table, 84 characters each.
extern const char* const kHarmonicsHeader[3];

// The bytes of harmonics.txt for a root bin (Windows-1252, lines ended by CR LF): the header, the
// subharmonics (bins dividing the root), the root and its overtones up to 128 times the root or
// below bin 16384. Empty for a root below 1.
std::string harmonicsFileBytes(const DerivedSpectra& spectra, int rootBin);

// RootFrequency: the root bin's frequency in Hz.
double RootFrequency(int rootBin);
// The harmonic series window's caption, e.g. " Harmonic Series for 1953.125000Hz".
std::string harmonicsCaption(int rootBin);

// Writes the table to the file (replacing it) for a root of 1 or more; a root below 1 writes
// nothing and returns false. Throws FileError when the file cannot be written.
bool Harmonics(const DerivedSpectra& spectra, int rootBin, const std::filesystem::path& file);

// The lines of harmonics.txt as the window shows them, turned from Windows-1252 into UTF-8.
std::vector<std::string> harmonicsWindowLines(const std::string& fileBytes);

} // namespace quenmoor
