#include "quenmoor/analysis/wave_analysis.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/analysis/fft.h"
#include "quenmoor/analysis/image_finishing.h"
#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/voicing_folder.h"
#include "quenmoor/platform/files.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <future>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

const double kPi = 4 * std::atan(1.0);

constexpr int kPeriod = 32768; // one period of the fold, in samples at 32000 Hz
constexpr int kReduced = 8192; // the fold brought down to 8000 Hz
// The fold back is rounded to whole steps at this peak before it is brought down, 13 bits a side.
constexpr double kFoldBackPeak = 8192;
constexpr double kEpsilon = 1e-24;

// Records of two little-endian doubles (real, imaginary) for positions 1..n.
std::vector<std::uint8_t> spectrumBytes(const std::vector<Complex>& a, int n) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * 16);
    const auto put = [](std::uint8_t* p, double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    };
    for (int k = 1; k <= n; ++k) {
        put(&bytes[16 * static_cast<std::size_t>(k - 1)], a[k].re);
        put(&bytes[16 * static_cast<std::size_t>(k - 1) + 8], a[k].im);
    }
    return bytes;
}

// One noise channel scaled so that its real parts span −32000 to 32000. Real parts that are all
// zero leave nothing to scale: the channel is silent, and silent says so.
std::vector<std::int16_t> noiseChannel(const std::vector<Complex>& noise, bool& silent) {
    double low = 0, high = 0;
    for (int k = 1; k <= kPeriod; ++k) {
        if (noise[k].re < low) low = noise[k].re;
        if (noise[k].re > high) high = noise[k].re;
    }
    std::vector<std::int16_t> values(kPeriod + 1, 0);
    silent = !(high - low > 0);
    if (silent) return values;
    for (int k = 1; k <= kPeriod; ++k)
        values[k] =
            static_cast<std::int16_t>(std::nearbyint(((noise[k].re - low) / (high - low) * 2 - 1) * 32000));
    return values;
}

std::vector<float> noiseDraws(Random& random) {
    std::vector<float> draws(kNoiseDraws);
    for (float& u : draws) u = random.next();
    return draws;
}

// Random-phase noise whose amplitude fills what the voice lacks, falling off with frequency.
ReinforcementNoise makeNoise(const std::vector<double>& magnitude, double peak,
                             const std::vector<float>& draws) {
    std::vector<Complex> noiseA(kPeriod + 1), noiseB(kPeriod + 1);
    for (int k = 1; k <= kPeriod; ++k) {
        const double a = (peak - magnitude[k]) / k;
        const double u1 = draws[2 * static_cast<std::size_t>(k) - 2];
        const double u2 = draws[2 * static_cast<std::size_t>(k) - 1];
        const double sinePart = std::sin(2 * kPi * u1) * a;
        const double cosinePart = std::cos(2 * kPi * u2) * a;
        noiseA[k] = {sinePart, cosinePart};
        noiseB[k] = {cosinePart, sinePart};
    }
    checkTransform(InverseFFT(noiseA, kPeriod), "the first noise channel");
    checkTransform(InverseFFT(noiseB, kPeriod), "the second noise channel");
    ReinforcementNoise channels;
    channels.a = noiseChannel(noiseA, channels.silentA);
    channels.b = noiseChannel(noiseB, channels.silentB);
    return channels;
}

// WaveMap, with the noise drawn and made here when heldBack is null, else only its shape kept there.
void waveMap(ProcessingState& state, const ProcessingHooks& hooks, NoiseShape* heldBack) {
    const std::string& name = state.program.processedVoicing;
    const fs::path recording = state.program.root.waves() / state.recordingFile;
    std::string quoted = recording.string();
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    if (const std::string refusal = runRefusal(state); !refusal.empty()) throw ProcessingError(refusal);
    // The folder about to be emptied is named by the voicing: never the Matrices folder itself.
    if (blankVoicingName(name))
        throw ProcessingError("The recording " + quoted +
                              " gives an empty voicing name; it was not processed");

    for (int k = 1; k <= 6; ++k) hooks.show(k, true);
    hooks.show(7, false);

    // The samples and the fold come before the folder preparation, so that a recording refused
    // here leaves the disk, and any older voicing of the same name, as they were. The recording is
    // folded as it is read, so memory does not grow with its length.
    FoldedRecording folded = foldRecording(recording, state.waveKind, kPeriod);
    if (folded.samples == 0)
        throw ProcessingError("The recording " + quoted + " holds no samples; it was not processed");

    // Scales the fold to a peak of 1.
    std::vector<double>& fold = folded.sums;
    double foldPeak = 0;
    for (double f : fold)
        if (std::fabs(f) > foldPeak) foldPeak = std::fabs(f);
    if (foldPeak == 0 || isSilent(folded.range))
        throw ProcessingError("The recording " + quoted + " was not processed: " + kSilentReason);
    for (double& f : fold) f = f / foldPeak;

    PrepareVoicingFolder(state, hooks);

    // The voicing spectrum and its magnitudes.
    std::vector<Complex> spectrum(kPeriod + 1);
    for (int k = 1; k <= kPeriod; ++k) spectrum[k] = {fold[k - 1], 0.0};
    checkTransform(ForwardFFT(spectrum, kPeriod, hooks.message), "the voice period");
    if (state.waveKind == WaveKind::Phone) spectrum[1] = {0.0, 0.0};
    std::vector<double> magnitude(kPeriod + 1, 0.0);
    double peak = 0;
    for (int k = 1; k <= kPeriod; ++k) {
        magnitude[k] = std::sqrt(spectrum[k].re * spectrum[k].re + spectrum[k].im * spectrum[k].im);
        if (magnitude[k] > peak) peak = magnitude[k];
    }

    // The draws are taken here in their order; the noise spectra, their transforms and the two
    // channels are made beside the reduction of the fold to 8000 Hz (on a second thread when the
    // run may spread over the cores).
    std::future<ReinforcementNoise> noise;
    if (heldBack) {
        *heldBack = {std::move(magnitude), peak};
    } else {
        noise = std::async(helperLaunch(state), [&magnitude, peak, draws = noiseDraws(state.program.random)] {
            return makeNoise(magnitude, peak, draws);
        });
    }

    // The reduced signal: the fold back from the spectrum (without its mean for "phone"), at
    // 8000 Hz by averaging groups of four.
    const std::vector<std::uint8_t> spectrumFile = spectrumBytes(spectrum, kPeriod);
    checkTransform(InverseFFT(spectrum, kPeriod), "the voice spectrum");
    double backPeak = 0;
    for (int k = 1; k <= kPeriod; ++k)
        if (std::fabs(spectrum[k].re) > backPeak) backPeak = std::fabs(spectrum[k].re);
    std::vector<double> r(kPeriod, 0.0);
    if (backPeak > 0)
        for (int j = 0; j < kPeriod; ++j)
            r[j] = std::nearbyint(spectrum[j + 1].re / backPeak * kFoldBackPeak);
    std::vector<double> d(kReduced);
    double reducedPeak = 0;
    for (int j = 0; j < kReduced; ++j) {
        d[j] = std::nearbyint((r[4 * j] + r[4 * j + 1] + r[4 * j + 2] + r[4 * j + 3]) / 4);
        if (std::fabs(d[j]) > reducedPeak) reducedPeak = std::fabs(d[j]);
    }
    std::vector<Complex> reduced(kReduced + 1);
    if (reducedPeak > 0)
        for (int j = 0; j < kReduced; ++j) reduced[j + 1] = {d[j] / reducedPeak, 0.0};
    const bool reducedTransformed = ForwardFFT(reduced, kReduced, hooks.message);

    if (!heldBack) {
        const ReinforcementNoise channels = noise.get();
        saySilentNoise(channels, name, hooks.message);
        WriteNoise(state, channels);
    }

    writeWholeFile(state.files().spectrum(), spectrumFile);
    hooks.letEventsRun();

    // Nothing left at 8000 Hz (a tone at the highest frequencies, or a "phone" fold that is all
    // mean): the reduced spectrum stays zero and the portacles stay dark.
    if (reducedPeak == 0)
        showMessage(
            hooks.message,
            "The recording " + quoted +
                " leaves nothing once brought down to 8000 Hz; its reduced spectrum and portacles are empty");
    checkTransform(reducedTransformed, "the reduced period");
    writeWholeFile(state.files().reducedSpectrum(), spectrumBytes(reduced, kReduced));

    // Signed logarithmic compression into −1..1.
    std::vector<Complex> compressed(kReduced + 1);
    double largest = 0;
    for (int k = 1; k <= kReduced; ++k) {
        const double x = reduced[k].re, y = reduced[k].im;
        compressed[k] = {signOf(x) * std::log(x * x + 1), signOf(y) * std::log(y * y + 1)};
        if (std::fabs(compressed[k].re) > largest) largest = std::fabs(compressed[k].re);
        if (std::fabs(compressed[k].im) > largest) largest = std::fabs(compressed[k].im);
    }
    if (largest > 0)
        for (int k = 1; k <= kReduced; ++k)
            compressed[k] = {compressed[k].re / largest, compressed[k].im / largest};

    // The portacles: every point on a black square, merged by OR; a point's colour and grey come
    // from the spectrum at positions 16r + 1 and 32r + 1 of its ring r.
    Bitmap& magnitudePortacle = state.picture[2];
    Bitmap& chromaphasePortacle = state.picture[5];
    for (Bitmap* surface : {&magnitudePortacle, &chromaphasePortacle}) {
        surface->setDrawMode(DrawMode::Copy);
        surface->fillBox(0, 0, 255, 255, 0);
        surface->setDrawMode(DrawMode::Merge);
    }
    for (int k = 1; k <= kReduced; ++k) {
        const double x = compressed[k].im * 127 + 128;
        const double y = compressed[k].re * 127 + 128;
        const int ring = static_cast<int>(std::sqrt((x - 128) * (x - 128) + (y - 128) * (y - 128)));
        const Complex& hueSource = compressed[16 * ring + 1];
        const Complex& lightSource = compressed[32 * ring + 1];
        const double hue = std::atan((kEpsilon + hueSource.im) / (kEpsilon + hueSource.re)) / kPi * 360;
        const double lightness = std::sqrt(lightSource.re * lightSource.re + lightSource.im * lightSource.im);
        const double grey = std::nearbyint(lightness * 255);
        const int g = grey > 255 ? 255 : static_cast<int>(grey);
        const int column = static_cast<int>(std::nearbyint(x));
        const int row = static_cast<int>(std::nearbyint(y));
        magnitudePortacle.setPixel(column, row, rgb(g, g, g));
        chromaphasePortacle.setPixel(column, row, HslToRgb(hue, 1, lightness));
    }
    magnitudePortacle.setDrawMode(DrawMode::Copy);
    chromaphasePortacle.setDrawMode(DrawMode::Copy);

    savePicture(state, magnitudePortacle, 'p');
    hooks.letEventsRun();
    savePicture(state, chromaphasePortacle, 'q');
    hooks.letEventsRun();
}

} // namespace

void WaveMap(ProcessingState& state, const ProcessingHooks& hooks) {
    waveMap(state, hooks, nullptr);
}

void WaveMapWithoutNoise(ProcessingState& state, const ProcessingHooks& hooks, NoiseShape& shape) {
    waveMap(state, hooks, &shape);
}

ReinforcementNoise MakeNoise(const NoiseShape& shape, Random& random) {
    return makeNoise(shape.magnitude, shape.peak, noiseDraws(random));
}

void saySilentNoise(const ReinforcementNoise& noise, const std::string& voicing, const MessageFn& message) {
    if (noise.silentA || noise.silentB)
        showMessage(message, "The reinforcement noise of \"" + voicing +
                                 "\" has no variation (the recording's spectrum is flat); " +
                                 (noise.silentA && noise.silentB ? "both channels were" : "one channel was") +
                                 " written as silence");
}

void WriteNoise(const ProcessingState& state, const ReinforcementNoise& noise) {
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(kPeriod) * 4);
    for (int k = 1; k <= kPeriod; ++k) {
        writeLE16(&pairs[4 * static_cast<std::size_t>(k - 1)], static_cast<std::uint16_t>(noise.a[k]));
        writeLE16(&pairs[4 * static_cast<std::size_t>(k - 1) + 2], static_cast<std::uint16_t>(noise.b[k]));
    }
    writeBytesAt(state.files().noise(), 44, pairs);
}

} // namespace quenmoor
