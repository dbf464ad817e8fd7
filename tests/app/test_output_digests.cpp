// A voice and a phone recording run through the whole processing, PNG conversion included; every
// file of both voicings must keep its exact bytes. The digests were taken from a known-good build,
// so any change to the numbers, the pictures or the file layout shows up here.

#include "quenmoor/analysis/processing_run.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/png_conversion.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// SHA-256 of a byte string, as lower-case hexadecimal.
std::string sha256(const std::vector<std::uint8_t>& message) {
    static constexpr std::array<std::uint32_t, 64> k{
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::array<std::uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<std::uint8_t> data = message;
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    data.push_back(0x80);
    while (data.size() % 64 != 56) data.push_back(0);
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));

    const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* p = &data[block + 4 * static_cast<std::size_t>(i)];
            w[i] =
                (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto [a, b, c, d, e, f, g, hh] = h;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add{a, b, c, d, e, f, g, hh};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    }
    std::string hex;
    for (std::uint32_t word : h) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", word);
        hex += part;
    }
    return hex;
}

using Digests = std::map<std::string, std::string>;

Digests digestsOf(const fs::path& folder) {
    Digests digests;
    for (const auto& entry : fs::directory_iterator(folder))
        digests[entry.path().filename().string()] = sha256(test::readFile(entry.path()));
    return digests;
}

std::string listing(const Digests& digests) {
    std::string text;
    for (const auto& [file, digest] : digests) text += "        {\"" + file + "\", \"" + digest + "\"},\n";
    return text;
}

// A voiced vowel: a fundamental with a few falling harmonics, just over a second long.
std::vector<std::uint8_t> voiceRecording() {
    std::vector<std::int16_t> samples(36000);
    const double pi = 4 * std::atan(1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double v = 0;
        for (int h = 1; h <= 5; ++h) v += std::sin(2 * pi * 196.0 * h * static_cast<double>(i) / 32000) / h;
        samples[i] = static_cast<std::int16_t>(std::nearbyint(6000 * v));
    }
    return test::voiceFile(samples);
}

// A phone recording: unsigned 8-bit samples round the middle value 128.
std::vector<std::uint8_t> phoneRecording() {
    std::vector<std::uint8_t> bytes(7000);
    const double pi = 4 * std::atan(1.0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const double t = static_cast<double>(i) / 6000;
        const double v = 60 * std::sin(2 * pi * 330 * t) + 25 * std::sin(2 * pi * 990 * t);
        bytes[i] = static_cast<std::uint8_t>(128 + std::nearbyint(v));
    }
    return test::phoneFile(bytes);
}

TEST(OutputDigests, VoiceAndPhoneVoicingsKeepTheirExactBytes) {
    test::TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState state(program);
    BuildChartTables(state);
    ProcessingHooks hooks;
    hooks.message = [](const std::string& text) { ADD_FAILURE() << text; };
    hooks.convertToPng = convertBitmapsToPng;

    const Digests voice{
        {"Voice take (a).png", "ea60ce7427df8a3aa7392a5865b9415b387badd6a98500eb0bfa9e091e10b1b7"},
        {"Voice take (b).png", "bc3046a1f15228f49bc8317d36dea581f7beb89beed8118a933f6c3d77677ca8"},
        {"Voice take (c).png", "6c4b8a646647ff7e511c57de3b40e85c6e5b49b22203f91f5c2d6e2e4dca815e"},
        {"Voice take (d).png", "d3edeb4e164e57c9c8509c1910bce8ba7f8605b61bf7a7996f5d68ae30da4655"},
        {"Voice take (e).png", "2eeb37e01a8f776102fc49ff717cec2ae6d93b7f8856762157d79f86c72fccbb"},
        {"Voice take (f).png", "fdf9a07277cb96fa504850a3772f2c3d81a4554eeee9f7fed985cb81614f17cf"},
        {"Voice take (g).png", "c494d3e6018a29fa3aff595177b347db9264b583e1f71b29e15151fbef96134d"},
        {"Voice take (p).png", "43660225a63ff85cb85f34afa7708de051872c7da3965d32d1531add1acb978f"},
        {"Voice take (q).png", "e5beecee7ed9b4260975cd7f9aa9b20c63eb380da2983250d3559a4d77605a93"},
        {"Voice take.fft", "0eb57ddbf3e53857acca3dd2a2b33abbafed2ccaadaa64f09bcfb10c14899d0b"},
        {"Voice take.vec", "362c0b5ef46ad4542e8dd2d7bb213f6c53d96ac79be80fc6125f611044ac84fb"},
        {"Voice take.wav", "d36b81cf4e2f6a66165ff09d5ce48e37b263877c1175173751479bd25e502f7b"},
    };
    const Digests phone{
        {"Phone take (a).png", "4fd26443a3689ed302536090f0a30973f5f7b94729ffeda157890501ae6f17d7"},
        {"Phone take (b).png", "a951bc27a7d731038928ed340c37494fdbf4d1e78a36607ee0531c2415586eae"},
        {"Phone take (c).png", "34e446631832326a05bd98c504a113b5ecbef0205843c6af5f40b64c6aa108d9"},
        {"Phone take (d).png", "4a75fa972e160798dbb607556712c688347727b52687f36016ceca9604b6e8cc"},
        {"Phone take (e).png", "49aae741a438090bbb37f435e183cca10c688d0c5ca6a1db90e8de5f57f4eb6b"},
        {"Phone take (f).png", "211d6d6803ec613922ec04000c56e63151b8e3df04e8067bfe33c26599ab632e"},
        {"Phone take (g).png", "72b6ac219a70db4a0ad307394c98e0ae7d8802d6ed3237067fbf3d4883e89e63"},
        {"Phone take (p).png", "513b86266e4b68f800a641040f77667d51f06c3e6a2253bda3a15bc0f7d0fb79"},
        {"Phone take (q).png", "1b28d29a40360e1c41576d9b924de124302f827a70fd79b32656dd5e20c72ecb"},
        {"Phone take.fft", "8facdaa583f5c496d9beff45493fbdf27cd6e3ca9a196b845b2a1231fcad3cb5"},
        {"Phone take.vec", "41dc4ec76c5e3565f2d15f09622b57a2ad8f6a2b0047c4a286cccb5ef0f166bf"},
        {"Phone take.wav", "ac0bcfd7e0286d9927ee6b1f5bf3cae25ad867bdf9315d9ca653c6190b340707"},
    };

    // One program run processes both, so the phone run draws where the voice run left the generator.
    for (const auto& [file, bytes, expected] : {std::tuple{"Voice take.wav", voiceRecording(), voice},
                                                {"Phone take.wav", phoneRecording(), phone}}) {
        SCOPED_TRACE(file);
        test::writeFile(temp.root().waves() / file, bytes);
        state.recordingFile = file;
        state.waveKind = checkWaveFile(temp.root().waves() / file);
        clearWorkingSurfaces(state);
        const RunOutcome outcome = runProcessing(state, hooks);
        ASSERT_TRUE(outcome.ok) << outcome.message;
        const Digests actual = digestsOf(temp.root().matrices() / outcome.voicingName);
        EXPECT_EQ(actual, expected) << "digests now:\n" << listing(actual);
    }
}

TEST(OutputDigests, Sha256MatchesKnownAnswers) {
    const std::string abc = "abc";
    EXPECT_EQ(sha256({abc.begin(), abc.end()}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(sha256({twoBlocks.begin(), twoBlocks.end()}),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

} // namespace
