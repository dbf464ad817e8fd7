/*
 * Reads a voicing's binary spectrum and the declared rate of its noise file, and turns the
 * spectrum into figures of merit and captions. readVoicingSpectrum always returns a spectrum of
 * kVoicingSpectrumRecords + 1 entries with index 0 unused. A missing file, a short file and
 * non-finite values are recorded in the reading rather than thrown, and spectrumNotice turns that
 * record into at most one message. figuresOfMerit also skips index 0.
 */
#include "quenmoor/viewer/loaded_voicing.h"

#include "quenmoor/analysis/number_format.h"
#include "quenmoor/platform/files.h"

#include <cmath>
#include <cstring>
#include <exception>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Each record is two little-endian doubles: the real part at offset 0 and the imaginary part at
// offset 8.
constexpr std::size_t kRecordBytes = 16;

// |part / largest|, or 0 when the part is zero everywhere (no division by zero, no NaN shown).
double scaled(double part, double largest) {
    return largest == 0 ? 0.0 : std::fabs(part / largest);
}

double readDoubleLE(const std::uint8_t* p) {
    // The word at p is the low half and the word at p + 4 the high half. memcpy then takes the 64
    // bits as a double without pointer punning.
    const std::uint64_t bits = readLE32(p) | (static_cast<std::uint64_t>(readLE32(p + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Two passes are made: first the largest |re| and |im| from index 1 on, then the sums of each part
// scaled by its largest. n is always r + i. For 1: (2, 1) and 2: (-4, 0.5), the largest are 4 and
// 1, so r = 0.5 + 1 = 1.5, i = 1 + 0.5 = 1.5 and n = 3.
FiguresOfMerit figuresOfMerit(std::span<const Complex> spectrum) {
    double maxRe = 0, maxIm = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
        maxRe = std::max(maxRe, std::fabs(spectrum[k].re));
        maxIm = std::max(maxIm, std::fabs(spectrum[k].im));
    }
    FiguresOfMerit figures;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
        const double re = scaled(spectrum[k].re, maxRe);
        const double im = scaled(spectrum[k].im, maxIm);
        figures.r += re;
        figures.i += im;
        figures.n += re;
        figures.n += im;
    }
    return figures;
}

std::string thousandthsText(double value) {
    // Truncates toward zero at three places: 1.23456 gives 1.234, and -0.0019 gives -0.001.
    return NumberText(std::trunc(value * 1000) / 1000);
}

std::string ratioCaption(const FiguresOfMerit& figures) {
    return thousandthsText(figures.r) + "r:" + thousandthsText(figures.i) + "i";
}

std::string normCaption(const FiguresOfMerit& figures) {
    return thousandthsText(figures.n);
}

SpectrumReading readVoicingSpectrum(const fs::path& file) {
    SpectrumReading reading;
    reading.spectrum.resize(kVoicingSpectrumRecords + 1);
    std::vector<std::uint8_t> bytes;
    try {
        // A missing or unreadable file leaves the spectrum as resized, with recordsRead 0 and
        // missing set.
        if (!fs::is_regular_file(file)) throw std::runtime_error("missing");
        bytes = readBytesAt(file, 0, kVoicingSpectrumRecords * kRecordBytes);
    } catch (const std::exception&) {
        reading.missing = true;
        return reading;
    }
    // A trailing partial record is dropped: 40 bytes give 2 records, which fill indices 1 and 2.
    reading.recordsRead = static_cast<int>(bytes.size() / kRecordBytes);
    for (int k = 1; k <= reading.recordsRead; ++k) {
        const std::uint8_t* record = bytes.data() + static_cast<std::size_t>(k - 1) * kRecordBytes;
        const auto finite = [&](double value) {
            if (std::isfinite(value)) return value;
            ++reading.notFinite;
            return 0.0;
        };
        reading.spectrum[static_cast<std::size_t>(k)] = {finite(readDoubleLE(record)),
                                                         finite(readDoubleLE(record + 8))};
    }
    return reading;
}

std::string spectrumNotice(const fs::path& file, const SpectrumReading& reading) {
    if (reading.missing)
        return quotedPath(file) + " could not be read; the voicing's spectrum reads as silence.";
    // The checks run in order: missing, then short (mentioning any non-finite values), then
    // non-finite alone, then an empty string.
    const std::string damaged = std::to_string(reading.notFinite) + " parts that are not finite numbers";
    if (reading.recordsRead < kVoicingSpectrumRecords)
        return quotedPath(file) + " holds " + std::to_string(reading.recordsRead) + " of its " +
               std::to_string(kVoicingSpectrumRecords) + " spectrum values" +
               (reading.notFinite > 0 ? ", with " + damaged + "; those and the rest read as 0."
                                      : "; the rest read as 0.");
    if (reading.notFinite > 0)
        return quotedPath(file) + " is damaged: it holds " + damaged + "; they read as 0.";
    return {};
}

std::string quotedPath(const fs::path& file) {
    std::string text = "\"";
    text += file.string();
    text += '"';
    return text;
}

int readDeclaredSampleRate(const fs::path& file) {
    std::vector<std::uint8_t> bytes;
    try {
        if (!fs::is_regular_file(file)) return 0;
        bytes = readBytesAt(file, 0, 28);
    } catch (const std::exception&) {
        return 0;
    }
    // Returns 0 for a missing, unreadable or under-28-byte file; otherwise it returns the signed
    // 32-bit value at byte 24.
    if (bytes.size() < 28) return 0;
    return static_cast<std::int32_t>(readLE32(bytes.data() + 24));
}

} // namespace quenmoor
