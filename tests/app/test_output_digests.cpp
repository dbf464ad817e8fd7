// A voice and a phone recording run through the whole processing, PNG conversion included; every
// file of both voicings must keep its exact bytes. The digests were taken from a known-good build,
// so any change to the numbers, the pictures or the file layout shows up here.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/png_conversion.h"

#include "test_support.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// SHA-256 of a byte string, as lower-case hexadecimal.
std::string sha256(const std::vector<std::uint8_t>& message) {
    // fromRawData wraps the vector's bytes without copying them, which works because message
    // outlives bytes within this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(message.data()),
                                                     static_cast<qsizetype>(message.size()));
    // The digest is turned into lower-case hexadecimal, the form the expected tables use.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

using Digests = std::map<std::string, std::string>;

// Covers every entry directly inside the folder, keyed by file name; because the map is compared
// whole, an extra or missing file fails the test as surely as a changed byte.
Digests digestsOf(const fs::path& folder) {
    Digests digests;
    for (const auto& entry : fs::directory_iterator(folder))
        digests[entry.path().filename().string()] = sha256(test::readFile(entry.path()));
    return digests;
}

// Digests of what each PNG file of the folder decodes to: width, height and the rows of red, green,
// blue bytes. The encoder may change how the pixels are packed, never the pixels.
Digests pixelDigestsOf(const fs::path& folder) {
    // Files other than PNG files are skipped, so these digests cover only the pictures.
    Digests digests;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        const QImage picture = loadPicture(QString::fromStdString(entry.path().string()));
        std::vector<std::uint8_t> bytes;
        for (int side : {picture.width(), picture.height()})
            for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(side >> shift));
        // Pixels go row by row from the top, left to right, three bytes each; alpha is left out.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                bytes.insert(bytes.end(),
                             {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                              static_cast<std::uint8_t>(qBlue(c))});
            }
        digests[entry.path().filename().string()] = sha256(bytes);
    }
    return digests;
}

// Prints each entry in the same form as the initialisers below, in the map's sorted order, so the
// failure message shows the digests a changed build now makes.
std::string listing(const Digests& digests) {
    std::string text;
    for (const auto& [file, digest] : digests) text += "        {\"" + file + "\", \"" + digest + "\"},\n";
    return text;
}

// A voiced vowel: a fundamental with a few falling harmonics, just over a second long.
std::vector<std::uint8_t> voiceRecording() {
    // 36000 samples at 32000 per second last 1.125 seconds.
    std::vector<std::int16_t> samples(36000);
    const double pi = 4 * std::atan(1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double v = 0;
        // Harmonic h has amplitude 1/h, so the sum never exceeds 1 + 1/2 + … + 1/5 ≈ 2.283; times
        // 6000 that is about 13700, inside the 16-bit range.
        for (int h = 1; h <= 5; ++h) v += std::sin(2 * pi * 196.0 * h * static_cast<double>(i) / 32000) / h;
        samples[i] = static_cast<std::int16_t>(std::nearbyint(6000 * v));
    }
    return test::voiceFile(samples);
}

// A phone recording: unsigned 8-bit samples round the middle value 128.
std::vector<std::uint8_t> phoneRecording() {
    // 7000 samples at 6000 per second, about 1.17 seconds.
    std::vector<std::uint8_t> bytes(7000);
    const double pi = 4 * std::atan(1.0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const double t = static_cast<double>(i) / 6000;
        const double v = 60 * std::sin(2 * pi * 330 * t) + 25 * std::sin(2 * pi * 990 * t);
        // The two sines reach at most 60 + 25 = 85, so each byte stays between 43 and 213.
        bytes[i] = static_cast<std::uint8_t>(128 + std::nearbyint(v));
    }
    return test::phoneFile(bytes);
}

// As a lone run makes them, with a second thread and every core for the pictures, and as a batch
// that fills the cores makes them, on one thread.
class OutputDigests : public testing::TestWithParam<bool> {};

// The true case sets mayUseSecondThread and converts with convertBitmapsToPng; the false case
// converts with convertBitmapsToPngOnThisThread. Both must give the same digests.
TEST_P(OutputDigests, VoiceAndPhoneVoicingsKeepTheirExactBytes) {
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState state(program);
    // The chart tables are built once, before either recording is processed.
    BuildChartTables(state);
    state.mayUseSecondThread = GetParam();
    ProcessingHooks hooks;
    // Any message the run reports fails the test, though the run carries on.
    hooks.message = [](const std::string& text) { ADD_FAILURE() << text; };
    hooks.convertToPng = GetParam() ? convertBitmapsToPng : convertBitmapsToPngOnThisThread;

    // Each voicing folder holds twelve files: nine pictures, the .fft and .vec files and the .wav
    // recording.
    const Digests voice{
        {"Voice take (a).png", "123eeab77e2e91404dea871b3a9881bd27bdb0fb5140a76778d522ef9b6a9976"},
        {"Voice take (b).png", "311c9c2a9330621d0d349f755941f7f7028074ff1c3f4927bae58b42d4b3f099"},
        {"Voice take (c).png", "ff51624202fd6fd134583252053c3ac3d332d7c3c61aba06cbcd3c2e6ac3ef36"},
        {"Voice take (d).png", "0f15e74a93cb03d1027d4a8c7f2fa1fc841d224dac2781e240baa90d8e2b0996"},
        {"Voice take (e).png", "69ea4a654963ec4befaa1fd60ceeb3f58dfc64a9bb947d3b9ba6d16a7cc656a4"},
        {"Voice take (f).png", "80ba9a87b607ab4fe4f1e86998c19ade28f8b5d3090eb16e4305b7d1b410d558"},
        {"Voice take (g).png", "7c47f8612e1e1447a65734bab6471eb60f9d829d339fff32b04ab6866a9d6585"},
        {"Voice take (p).png", "fb76809295584ddb7d28303ec4e9b235c73ee0aa811cf20b3ed91b93e2b45ba5"},
        {"Voice take (q).png", "45c3b186acd228c515c068ba25c667c05aaa4dbfe97eed1ad1398bdb3b83db41"},
        {"Voice take.fft", "0eb57ddbf3e53857acca3dd2a2b33abbafed2ccaadaa64f09bcfb10c14899d0b"},
        {"Voice take.vec", "362c0b5ef46ad4542e8dd2d7bb213f6c53d96ac79be80fc6125f611044ac84fb"},
        {"Voice take.wav", "d36b81cf4e2f6a66165ff09d5ce48e37b263877c1175173751479bd25e502f7b"},
    };
    // The phone voicing has the same twelve files under its own name.
    const Digests phone{
        {"Phone take (a).png", "c17ef7997f889c7046a93c1fcf632f26e64ab9bd179b8c8e885fb2bbd2d9c3b8"},
        {"Phone take (b).png", "b0604307039715e82cb587c7dcc778f67bedb03352b0381e785ed08c6b0de584"},
        {"Phone take (c).png", "f71cf4e502b5c422750fe8c6f6cfc2c2344487697fb4d41376fe488042158a7a"},
        {"Phone take (d).png", "4d3dcc33384fe21209616060c202a3a3889b08875d7a96c389fa784c84eb7c95"},
        {"Phone take (e).png", "5d08da8c275cc2ffed558eac126d5ca83bacebff07662cdf8c16958fa8ae213a"},
        {"Phone take (f).png", "11aa777bfede52648f8ffb8ed6aa2767877804c6bbc51843fae6e7b225f532b6"},
        {"Phone take (g).png", "30798fbe6d8803edb90c71f75397732b37ae825f0de2ddcb3adfaa3491d84e7f"},
        {"Phone take (p).png", "8fecf86db4a4e2cc5bf915da4e02b64d68354ffe49ef0918715e7150db3a462b"},
        {"Phone take (q).png", "9737bd5afd3b060e1a36ac8a9472362e47439e9f8b6a6ab6e37772711f96c1c2"},
        {"Phone take.fft", "8facdaa583f5c496d9beff45493fbdf27cd6e3ca9a196b845b2a1231fcad3cb5"},
        {"Phone take.vec", "41dc4ec76c5e3565f2d15f09622b57a2ad8f6a2b0047c4a286cccb5ef0f166bf"},
        {"Phone take.wav", "ac0bcfd7e0286d9927ee6b1f5bf3cae25ad867bdf9315d9ca653c6190b340707"},
    };

    // The pixels of the pictures above, as the PNG files decode.
    const Digests voicePixels{
        {"Voice take (a).png", "a7e044cab9f2b687b503f6a7c80f3d56544f69280ce95605f21ee19473d134a1"},
        {"Voice take (b).png", "591d1a6208572fb215ae58885c30b95d7dbc3adeda17dab3b5f33ac8aa3bd0b6"},
        {"Voice take (c).png", "053c9e390788f64cc1471090d9789e57d26c8139954bed1cd0630503d0ffed43"},
        {"Voice take (d).png", "c55a31e75321be70165f8799b25716df63845221abf5a0486cfb0dff2485bfc1"},
        {"Voice take (e).png", "6e8b75686f2a88ed7b0316ba017acd5c96a8700b287928c0c70225c4c72663ff"},
        {"Voice take (f).png", "fcc47be1da168bb98181bfd30ae9c861dc9769d7fa669ad25d1493f2abf51554"},
        {"Voice take (g).png", "7bead3cb33e8205771a089304b8d248221932c57d2b5ec47b7d034460af9bf16"},
        {"Voice take (p).png", "ec60dbdef95e9620fb0ba473ce1d7f1aae16e5f719374c4fff2741c361780d4d"},
        {"Voice take (q).png", "59fdb782511f31d399ac2cf1a0e175aac13c026e60c554b6f772935eaf404b68"},
    };
    // The pixel tables cover only the nine pictures, matching what pixelDigestsOf reads.
    const Digests phonePixels{
        {"Phone take (a).png", "85d5e73545e67cd6a3d0bc7967aa26382fd919bd570079fcdb97db1988d97a53"},
        {"Phone take (b).png", "c76078efd3b5807b66cdbae73d12fde5b73f18457d5bfaf0b3d738855bf24eea"},
        {"Phone take (c).png", "3ab386bb0921d003e1c2ab1e01e840663afc804bbca8c3b03468815b16a4e382"},
        {"Phone take (d).png", "5bb110db175a54a9ec2ab348d81f6f00108f7790a591ca498a661d970b50c7ea"},
        {"Phone take (e).png", "b544fa80300b154f3b2e01cf3978312d8f3089f0f40bd8c8d48ab947bb308304"},
        {"Phone take (f).png", "e74412284a37efa8481feac941c1993ffb0bc20c75d5b1c54605d907373717b0"},
        {"Phone take (g).png", "7bc2f2f924d71dcd2f46e5d9234cc1d1e4b230cf8a94866e99d12f95ff1c1cce"},
        {"Phone take (p).png", "bdf77ba7db652a1f8e7c1cf22b9d954802571100893d0a5913b4d9ef88c36b49"},
        {"Phone take (q).png", "405a645e8297e1bf608c4ad4bc1d425bf45021b2092aa485a398a4b16a5a5fb6"},
    };

    // One program run processes both, so the phone run draws where the voice run left the generator.
    for (const auto& [file, bytes, expected, expectedPixels] :
         {std::tuple{"Voice take.wav", voiceRecording(), voice, voicePixels},
          std::tuple{"Phone take.wav", phoneRecording(), phone, phonePixels}}) {
        // Labels any failure inside the loop with the recording it came from.
        SCOPED_TRACE(file);
        test::writeFile(temp.root().waves() / file, bytes);
        state.recordingFile = file;
        // The wave kind is worked out from the file itself before each run; the voice and phone
        // files need different kinds.
        state.waveKind = checkWaveFile(temp.root().waves() / file);
        clearWorkingSurfaces(state);
        const RunOutcome outcome = runProcessing(state, hooks);
        // A failed run stops the test here, so the phone recording is not processed after a failed
        // voice run.
        ASSERT_TRUE(outcome.ok) << outcome.message;
        // The run names the voicing folder it made inside Matrices.
        const fs::path folder = temp.root().matrices() / outcome.voicingName;
        const Digests actual = digestsOf(folder);
        EXPECT_EQ(actual, expected) << "digests now:\n" << listing(actual);
        const Digests actualPixels = pixelDigestsOf(folder);
        // If the file digests differ but these match, only how the pictures are encoded has
        // changed, not the pixels.
        EXPECT_EQ(actualPixels, expectedPixels) << "pixel digests now:\n" << listing(actualPixels);
    }
}

// The two cases are named SecondThread and OneThread, after the parameter.
INSTANTIATE_TEST_SUITE_P(Threads, OutputDigests, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SecondThread" : "OneThread";
                         });

} // namespace
