// quenmoor-cli pitch-track: a sound file's pitch hop by hop, the same rows the live analysis gives for
// the decoded samples, from any file import reads.

#include "cli_run.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/live/pitch_track.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Checks pitch-track against the library path: stdout must equal pitchTrackCsv over the samples
// decodeAudioFile returns, with --hop 10 meaning 10 ms, which is 320 samples at 32000 Hz.
TEST(PitchTrackCommandTest, TracksFilesOfAnyRateAsTheLiveAnalysisDoes) {
    test::TempFolder folder;
    const fs::path voice = folder.path() / "tone.wav", cd = folder.path() / "cd tone.wav";
    test::writeFile(voice, test::toneRecording()); // 220 Hz, half a second at 32000 Hz
    test::writeFile(cd, test::cdToneFile());       // 440 Hz, a tenth of a second at 44100 Hz, stereo

    const test::ToolRun run = test::cli({"pitch-track", voice.string(), "--hop", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedAudio audio = decodeAudioFile(voice);
    EXPECT_EQ(run.out, pitchTrackCsv(audio.samples, 32000, 320));
    // Half a second in 10 ms hops makes 50 rows, and the one extra newline is the line before
    // them.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 50);
    // Rows end in \r\n, and at the default reference the 220 Hz tone is A3 at 0.0 cents with
    // clarity 1.000 at 0.25 s.
    EXPECT_THAT(run.out, HasSubstr("\r\n0.2500,220.00,A3,0.0,1.000,"));

    const fs::path csv = folder.path() / "track.csv";
    // With --csv the rows go to the file instead of stdout, each led by its quoted path, and at A4
    // = 415 Hz the 440 and 220 Hz tones are named A#4 and A#3.
    const test::ToolRun both =
        test::cli({"pitch-track", voice.string(), cd.string(), "--pitch", "415", "--csv", csv.string()});
    ASSERT_EQ(both.status, 0) << both.err;
    const std::vector<std::uint8_t> bytes = test::readFile(csv);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_THAT(text, StartsWith("file,time_s,hz,note,cents,clarity,level_db\r\n"));
    EXPECT_THAT(text, HasSubstr("\r\n\"" + cd.string() + "\",0.0500,440.00,A#4,"));
    EXPECT_THAT(text, HasSubstr("\r\n\"" + voice.string() + "\",0.2500,220.00,A#3,"));
}

TEST(PitchTrackCommandTest, RefusesWrongWordsAndReportsAFileItCannotRead) {
    test::TempFolder folder;
    const fs::path noise = folder.path() / "not sound.wav";
    test::writeFile(noise, {'R', 'I', 'F', 'F', 0, 0});
    // Each of these is refused with status 2 and no output: no file, a hop of zero, a hop that is
    // not a number, and a reference of 500.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"pitch-track"},
                                               {"pitch-track", noise.string(), "--hop", "0"},
                                               {"pitch-track", noise.string(), "--hop", "ten"},
                                               {"pitch-track", noise.string(), "--pitch", "500"}}) {
        const test::ToolRun run = test::cli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
    }
    // Words that pass, with a six-byte file that cannot be decoded, give status 1 instead, with
    // the file's name on stderr.
    const test::ToolRun run = test::cli({"pitch-track", noise.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("not sound.wav"));
}

} // namespace
