// quenmoor-cli harmonics: the table a double click on the strip writes, from a voicing's .vec file,
// into the source folder or another file, and the window's caption; roots below 1 write nothing.

#include "cli_run.h"
#include "quenmoor/viewer/data_page/harmonic_series.h"
#include "voicing_command_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

class HarmonicsCommandTest : public test::VoicingCommandTest {
  protected:
    // The default destination of harmonics: harmonics.txt in the source folder.
    fs::path harmonics = temp.root().source() / "harmonics.txt";
};

TEST_F(HarmonicsCommandTest, WritesTheWindowsTableAndPrintsItsCaption) {
    // Root 12 at 0.9765625 Hz per bin gives 11.71875 Hz, which the caption prints with six
    // decimals as 11.718750.
    const test::ToolRun run = test::cli({"harmonics", "Low C", "12", "--root", root});
    EXPECT_EQ(run.status, 0) << run.err;
    // The caption separates the frequency from the note with a middle dot and ends with a cent
    // sign and a line feed.
    EXPECT_EQ(run.out, " Harmonic Series for 11.718750Hz \u00B7 F#-1 +23.3 \u00A2\n");
    EXPECT_EQ(fileText(harmonics), harmonicsFileBytes(deriveBins(spectrum), 12));

    const fs::path elsewhere = temp.root().root / "twelve.txt";
    // --out may come before the other words; it sends the 24-root table elsewhere and leaves
    // harmonics.txt holding the earlier 12-root table.
    EXPECT_EQ(test::cli({"harmonics", "--out", elsewhere.string(), "Low C", "24", "--root", root}).status, 0);
    EXPECT_EQ(fileText(elsewhere), harmonicsFileBytes(deriveBins(spectrum), 24));
    EXPECT_EQ(fileText(harmonics), harmonicsFileBytes(deriveBins(spectrum), 12));
}

// The caption names the root's note at the reference pitch the main window keeps, unless --pitch
// says another.
TEST_F(HarmonicsCommandTest, TheCaptionsNoteFollowsTheKeptReferencePitch) {
    // The pitch kept in quenmoor.ini in the source folder is what the caption uses when no --pitch
    // is given.
    std::ofstream(temp.root().source() / "quenmoor.ini") << "[pitch]\nreference=415\n";
    // At 415, A#4 is 415 × 2^(1/12) ≈ 439.68 Hz, and 437.5 Hz lies 1200 × log2(437.5 / 439.68) ≈
    // −8.6 cents from it; negatives use the minus sign U+2212.
    EXPECT_EQ(test::cli({"harmonics", "Low C", "448", "--root", root}).out,
              " Harmonic Series for 437.500000Hz \u00B7 A#4 \u22128.6 \u00A2\n");
    // --pitch 440 overrides the kept 415: 437.5 Hz is nearer A4, at 1200 × log2(437.5 / 440) ≈
    // −9.9 cents.
    EXPECT_EQ(test::cli({"harmonics", "Low C", "448", "--pitch", "440", "--root", root}).out,
              " Harmonic Series for 437.500000Hz \u00B7 A4 \u22129.9 \u00A2\n");
}

TEST_F(HarmonicsCommandTest, RefusesRootsBelowOneUnknownVoicingsAndWrongWords) {
    // Root 0 is refused with status 2 and a message saying nothing was written.
    const test::ToolRun zero = test::cli({"harmonics", "Low C", "0", "--root", root});
    EXPECT_EQ(zero.status, 2);
    EXPECT_THAT(zero.err, HasSubstr("nothing written"));
    // A negative root, an unknown voicing, a root with trailing text, a root of 40000, a missing
    // root and --out with no path are all refused with status 2.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"harmonics", "Low C", "-4", "--root", root},
                                               {"harmonics", "High C", "12", "--root", root},
                                               {"harmonics", "Low C", "12x", "--root", root},
                                               {"harmonics", "Low C", "40000", "--root", root},
                                               {"harmonics", "Low C", "--root", root},
                                               {"harmonics", "Low C", "12", "--out"}})
        EXPECT_EQ(test::cli(args).status, 2) << ::testing::PrintToString(args);
    // None of the refused runs may have created harmonics.txt.
    EXPECT_FALSE(fs::exists(harmonics));
}

} // namespace
