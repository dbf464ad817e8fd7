#pragma once

#include "quenmoor/analysis/complex.h"
#include "quenmoor/analysis/sung_pitch.h"
#include "quenmoor/analysis/voicing_files.h"
#include "quenmoor/platform/root_folder.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quenmoor {

// Records of a voicing's .vec file: one 32768-sample period, re then im of each bin.
inline constexpr int kVoicingSpectrumRecords = 32768;
// Sample data bytes of a voicing's reinforcement noise file after its 44-byte header.
inline constexpr std::uint64_t kReinforcementDataBytes = 131072;
// The declared rate of a noise file that is not rebuilt into reinforcement renderings.
inline constexpr int kNoReinforcementRate = 8000;

// The voicing the main window has loaded; the next load replaces all of it.
struct LoadedVoicing {
    std::string voicingName;
    // Positions 0..32768; position k holds bin k − 1 of the .vec file, position 0 stays zero.
    std::vector<Complex> loadedSpectrum = std::vector<Complex>(kVoicingSpectrumRecords + 1);
    bool reinforcementAvailable = false;
    char portacleLetter = 'q';          // the portacle shown last by "Portacles"
    std::string ratioText = ":";        // nRatio
    std::string normText = ":";         // nNorm
    double binWidth = 0;                // Hz between consecutive bins of a stored spectrum
    std::optional<SungPitch> sungPitch; // from the spectrum as read; its note at A4 = 440 Hz
};

// The figures of merit of a spectrum: the real/imaginary balance R, I and the magnitude norm N.
struct FiguresOfMerit {
    double r = 0;
    double i = 0;
    double n = 0;
};

// Over positions 1..32768 of a loaded spectrum: each part divided by its largest magnitude, summed
// as magnitudes. A part whose largest magnitude is zero counts as 0 throughout.
FiguresOfMerit figuresOfMerit(std::span<const Complex> spectrum);

// The value cut toward zero to three decimals, as number text: 2.4999 gives "2.499", 3.0004 "3".
std::string thousandthsText(double value);
// T(R) + "r:" + T(I) + "i".
std::string ratioCaption(const FiguresOfMerit& figures);
// T(N).
std::string normCaption(const FiguresOfMerit& figures);

// A voicing's spectrum as read from its .vec file.
struct SpectrumReading {
    std::vector<Complex> spectrum; // positions 0..32768
    int recordsRead = 0;           // whole records found; the rest read as 0
    bool missing = false;          // no file, or it could not be opened
    int notFinite = 0;             // parts that were NaN or infinite (a damaged file), read as 0
};

// Reads positions 1..32768 from the start of the file. A short or missing file leaves the rest at 0,
// and a value that is not a finite number reads as 0 too; reading never creates the file.
SpectrumReading readVoicingSpectrum(const std::filesystem::path& file);

// The notice for a spectrum file that is missing, shorter than its 32768 records or holding values that
// are not finite numbers, naming the file once; empty when whole.
std::string spectrumNotice(const std::filesystem::path& file, const SpectrumReading& reading);
// The path in double quotes, as notices name files.
std::string quotedPath(const std::filesystem::path& file);

// The 32-bit sample rate at bytes 24..27; a missing file or one shorter than 28 bytes gives 0.
int readDeclaredSampleRate(const std::filesystem::path& file);

} // namespace quenmoor
