/*
 * Tests FinishImages, which sends the voicing folder's nine bitmaps to the convertToPng hook,
 * removes each bitmap it has finished and moves the recording from Waves into Completed. The
 * FinishingSetup fixture builds that folder and a fake converter. The converter records every
 * conversion it is asked for and copies the bitmap bytes into the PNG. For the one bitmap named by
 * failingBitmap it writes no PNG and reports an error text instead. The tests check the conversion
 * order, the final folder listing and the numbering of a repeated take in Completed. They also
 * check that a failed, missing or short conversion throws ProcessingError naming the bitmap and
 * leaves the recording in Waves.
 */
#include "quenmoor/analysis/image_finishing.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {
namespace {

// The nine bitmap letters in the order the converter must receive them; the first test compares
// converted[i] against position i here, so reordering this string changes what that test demands.
const std::string kLetters = "abcdefpqg";

// Sorting makes the comparison independent of directory order; a space sorts before '.', so "Long
// Ah (x).png" names come before "Long Ah.fft".
std::vector<std::string> fileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A voicing folder as the earlier stages leave it (three data files and nine bitmaps) and its
// recording in Waves.
struct FinishingSetup {
    FinishingSetup() {
        program.root = temp.root();
        program.processedVoicing = "Long Ah";
        state.recordingFile = "Long Ah.wav";
        fs::create_directories(state.voicingFolder());
        for (const char* suffix : {".wav", ".vec", ".fft"})
            test::writeFile(state.voicingFolder() / (std::string("Long Ah") + suffix), {1, 2, 3});
        for (char x : kLetters) test::writeFile(bitmap(x), {'B', 'M', static_cast<std::uint8_t>(x)});
        test::writeFile(recording(), recordingBytes);
        hooks.yield = [this] { ++yields; };
        // Returns one result per conversion, in the same order: an empty string for success or an
        // error text, as FinishImages expects.
        hooks.convertToPng = [this](const std::vector<PngConversion>& conversions) {
            std::vector<std::string> results;
            for (const auto& c : conversions) {
                converted.push_back(c);
                const bool fails = c.bitmap == failingBitmap;
                if (!fails) test::writeFile(c.png, test::readFile(c.bitmap));
                results.push_back(fails ? "the disk is full" : "");
            }
            return results;
        };
    }

    fs::path bitmap(char x) const { return state.files().bitmap(x); }
    fs::path png(char x) const { return state.files().picture(x); }
    fs::path recording() const { return program.root.waves() / state.recordingFile; }
    fs::path completedRecording() const { return program.root.completed() / state.recordingFile; }

    // state is constructed from program, so program must stay declared before it.
    test::TempRoot temp;
    ProgramState program;
    ProcessingState state{program};
    ProcessingHooks hooks;
    int yields = 0;
    std::vector<PngConversion> converted;
    fs::path failingBitmap;
    const std::vector<std::uint8_t> recordingBytes{'R', 'I', 'F', 'F', 9};
};

class FinishImagesTest : public ::testing::Test, public FinishingSetup {};

TEST_F(FinishImagesTest, LeavesTheDataFilesAndNinePngsAndMovesTheRecording) {
    ASSERT_FALSE(fs::exists(program.root.completed()));
    FinishImages(state, hooks);

    ASSERT_EQ(converted.size(), 9u);
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        EXPECT_EQ(converted[i].bitmap, bitmap(kLetters[i]));
        EXPECT_EQ(converted[i].png, png(kLetters[i]));
    }
    EXPECT_EQ(
        fileNames(state.voicingFolder()),
        (std::vector<std::string>{"Long Ah (a).png", "Long Ah (b).png", "Long Ah (c).png", "Long Ah (d).png",
                                  "Long Ah (e).png", "Long Ah (f).png", "Long Ah (g).png", "Long Ah (p).png",
                                  "Long Ah (q).png", "Long Ah.fft", "Long Ah.vec", "Long Ah.wav"}));
    EXPECT_FALSE(fs::exists(recording()));
    EXPECT_EQ(test::readFile(completedRecording()), recordingBytes);
    EXPECT_GT(yields, 9); // the window stays responsive between the steps
}

// An earlier take of the same name in Completed is the user's original: the new one arrives beside it.
TEST_F(FinishImagesTest, KeepsAnEarlierTakeOfTheSameNameInCompleted) {
    fs::create_directories(program.root.completed());
    test::writeFile(completedRecording(), {'o', 'l', 'd'});
    // With the bare name and "(2)" both taken, the new take has to become "(3)".
    test::writeFile(program.root.completed() / "Long Ah (2).wav", {'o', 'l', 'd', '2'});
    FinishImages(state, hooks);
    EXPECT_EQ(test::readFile(completedRecording()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(test::readFile(program.root.completed() / "Long Ah (2).wav"),
              (std::vector<std::uint8_t>{'o', 'l', 'd', '2'}));
    EXPECT_EQ(test::readFile(program.root.completed() / "Long Ah (3).wav"), recordingBytes);
    // Exactly three files: both earlier takes survive and the new one is added beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(program.root.completed()), fs::directory_iterator()), 3);
    EXPECT_FALSE(fs::exists(recording()));
}

TEST_F(FinishImagesTest, AFailingConversionEndsTheRunAndKeepsTheRestForInspection) {
    // d is fourth in kLetters, so a, b and c come before it and p, q and g after it.
    failingBitmap = bitmap('d');
    try {
        FinishImages(state, hooks);
        FAIL() << "a failed conversion was reported as success";
    } catch (const ProcessingError& e) {
        EXPECT_NE(std::string(e.what()).find("Long Ah (d).bmp"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("the disk is full"), std::string::npos) << e.what();
    }
    // The bitmaps before the failure were finished; the failed one and those after it stay.
    for (char x : std::string("abc")) EXPECT_FALSE(fs::exists(bitmap(x))) << x;
    for (char x : std::string("defpqg")) EXPECT_TRUE(fs::exists(bitmap(x))) << x;
    EXPECT_EQ(test::readFile(recording()), recordingBytes);
    // Completed was never created, so no part of the recording move took place.
    EXPECT_FALSE(fs::exists(program.root.completed()));
}

TEST_F(FinishImagesTest, ARunThatCannotConvertEveryPictureEndsWithAnErrorNamingIt) {
    struct Case {
        const char* what;
        std::function<void(FinishingSetup&)> arrange;
        const char* named;
    };
    const std::vector<Case> cases{
        {"missing bitmap", [](FinishingSetup& t) { fs::remove(t.bitmap('q')); }, "Long Ah (q).bmp"},
        {"no converter", [](FinishingSetup& t) { t.hooks.convertToPng = nullptr; }, "Long Ah (a).bmp"},
        {"converter claims success but writes nothing",
         [](FinishingSetup& t) {
             t.hooks.convertToPng = [](const std::vector<PngConversion>& c) {
                 // Every result is empty, which reports success, but no PNG is written; the run
                 // must still fail, and it names the first bitmap, a.
                 return std::vector<std::string>(c.size());
             };
         },
         "Long Ah (a).bmp"},
        {"converter gives too few results",
         [](FinishingSetup& t) {
             t.hooks.convertToPng = [](const std::vector<PngConversion>& c) {
                 // Writes every PNG but returns one result too few, so the unanswered ninth
                 // conversion, g, is the one named.
                 for (const auto& one : c) test::writeFile(one.png, {1});
                 return std::vector<std::string>(c.size() - 1);
             };
         },
         "Long Ah (g).bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh setup per case keeps one case's arrangement from leaking into the next.
        FinishingSetup t;
        c.arrange(t);
        try {
            FinishImages(t.state, t.hooks);
            ADD_FAILURE() << "reported as success";
        } catch (const ProcessingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::exists(t.recording()));
        EXPECT_FALSE(fs::exists(t.completedRecording()));
        // g's bitmap is still present in every case, including the missing-q case where q comes
        // before it.
        EXPECT_TRUE(fs::exists(t.bitmap('g')));
    }
}

} // namespace
} // namespace quenmoor
