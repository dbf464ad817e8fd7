// quenmoor-cli report: the JSON object of a voicing made by "process", the same captions as the
// window's load, escaping and a short spectrum file, and the arguments it refuses.

#include "cli_run.h"

#include "quenmoor/version/program_version.h"
#include "quenmoor/viewer/load_voicing.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {

using test::cli;
using test::ToolRun;

// A voicing whose name holds a space is processed from a sine recording, and its report is checked
// against the captions LoadVoicing computes for the same folder.
TEST(Report, ShowsTheCaptionsTheWindowShowsForAProcessedVoicing) {
    test::TempRoot temp;
    const std::string root = temp.root().root.string();
    test::writeFile(temp.root().waves() / "Take 1.wav",
                    test::voiceFile(test::sineSamples(16000, 220, 32000, 8000)));
    ASSERT_EQ(cli({"process", "--root", root}).status, 0);

    const ToolRun run = cli({"report", "Take 1", "--root", root});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The loaded voicing's keys come first; the data page's follow.
    EXPECT_THAT(run.out,
                MatchesRegex(R"(\{"voicing":"Take 1","ratio":"[0-9.]+r:[0-9.]+i","norm":"[0-9.]+",.*\}
)"));

    // Builds the window's state with the one listing chosen, so LoadVoicing reads the same
    // spectrum file; the report must begin with its ratioText and normText.
    ProgramState program{temp.root(), {}, {}};
    ViewerState state(program);
    state.catalogue.listings = {"Take 1"};
    state.catalogue.listingsChosen = 0;
    LoadVoicing(state, {});
    EXPECT_THAT(run.out, StartsWith("{\"voicing\":\"Take 1\",\"ratio\":\"" + state.loaded.ratioText +
                                    "\",\"norm\":\"" + state.loaded.normText + "\","));
    // The version key closes the object.
    EXPECT_THAT(run.out, HasSubstr(",\"quenmoor_version\":\"" + versionText() + "\"}"));
}

TEST(Report, EscapesTheNameAndNamesAShortSpectrumFile) {
    test::TempFolder folder;
    const std::string name = "Bébé \"2\"";
    const fs::path voicing = folder.path() / "Matrices" / name;
    fs::create_directories(voicing);
    // Three records: re 1, -1, 1 and im 2, 1, 1, the rest missing.
    const double values[6] = {1, 2, -1, 1, 1, 1};
    // The doubles are copied raw, so the file is 48 bytes in the host's layout: three 16-byte
    // records.
    std::vector<std::uint8_t> bytes(sizeof values);
    std::memcpy(bytes.data(), values, sizeof values);
    test::writeFile(voicing / (name + ".vec"), bytes);

    // --root comes before the name here, so the order of the words is free.
    const ToolRun run = cli({"report", "--root", folder.path().string(), name});
    EXPECT_EQ(run.status, 0);
    // Only the quotes are escaped, and the accented letters pass into the JSON as they are; a
    // short file still exits 0, with a warning on stderr.
    EXPECT_THAT(run.out, StartsWith("{\"voicing\":\"Bébé \\\"2\\\"\",\"ratio\":\"3r:2i\",\"norm\":\"5\","));
    EXPECT_THAT(run.err, HasSubstr(name + ".vec\" holds 3 of its 32768 spectrum values"));
}

TEST(Report, RefusesWrongArgumentsAndVoicingsThatDoNotExist) {
    test::TempFolder folder;
    const std::string root = folder.path().string();
    // Both !source and real exist as folders, and real has no spectrum file.
    fs::create_directories(folder.path() / "Matrices" / "!source");
    fs::create_directories(folder.path() / "Matrices" / "real");
    // In order: no voicing, two voicings, --root without a value, an unknown option, a voicing
    // that is not there, the !source folder, and a path leading out of Matrices.
    const std::vector<std::vector<std::string>> cases = {
        {"report", "--root", root},
        {"report", "real", "real", "--root", root},
        {"report", "real", "--root"},
        {"report", "real", "--bogus", "--root", root},
        {"report", "missing", "--root", root},
        {"report", "!source", "--root", root},
        {"report", "../Matrices/real", "--root", root},
    };
    for (const auto& args : cases) {
        const ToolRun run = cli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
    // cases[4] is the missing voicing, and its message names the Matrices folder that was
    // searched.
    const ToolRun missing = cli(cases[4]);
    EXPECT_EQ(missing.err, "quenmoor-cli report: no voicing \"missing\" in " +
                               (folder.path() / "Matrices").string() + "\n");
    // The empty real folder reports with status 0, and reading it leaves no .vec behind.
    EXPECT_EQ(cli({"report", "real", "--root", root}).status, 0);
    EXPECT_FALSE(fs::exists(folder.path() / "Matrices" / "real" / "real.vec")) << "reading creates nothing";
}

} // namespace
