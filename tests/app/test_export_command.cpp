// quenmoor-cli export and harmonics --csv: the data page's numbers as CSV, into a file or onto standard
// output, from a voicing's .vec file.

#include "cli_run.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "voicing_command_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::HasSubstr;

namespace {

// Each test here runs against the voicing "Low C" that the fixture sets up, whose spectrum is also
// reachable as spectrum for working out the expected text.
class ExportCommandTest : public test::VoicingCommandTest {
  protected:
    // The CSV output target lies in the root folder itself, not in the source folder, so these
    // runs never touch harmonics.txt.
    fs::path csv = temp.root().root / "spectrum.csv";
};

TEST_F(ExportCommandTest, WritesTheSpectrumAndTheOctaveChart) {
    // The expected text comes from the same deriveBins and CSV routines as the command's, so this
    // checks that the command routes the voicing's spectrum through them unchanged.
    const DerivedSpectra spectra = deriveBins(spectrum);
    const fs::path chart = temp.root().root / "chart.csv";
    const test::ToolRun run = test::cli(
        {"export", "Low C", "--csv", csv.string(), "--octave-chart", chart.string(), "--root", root});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fileText(csv), spectrumCsv(spectra));
    // The chart file must equal what DrawOctaveChart yields from the same spectra and kBinWidth,
    // turned into CSV.
    EXPECT_EQ(fileText(chart), octaveChartCsv(DrawOctaveChart(chartSourceOf(spectra), kBinWidth, {})));

    const test::ToolRun toOutput =
        test::cli({"export", "Low C", "--csv", "-", "--pitch", "437.5", "--root", root});
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_EQ(toOutput.out, spectrumCsv(spectra, 437.5));
    // Rows end in a carriage return and line feed; bin 448 lies at 437.5 Hz, which puts each bin
    // 437.5 / 448 = 0.9765625 Hz apart.
    EXPECT_THAT(toOutput.out, HasSubstr("\r\n448,437.5,-1,0.5,"));
    // With the reference pitch set to 437.5 Hz, the row at exactly that frequency names A4 and
    // ends in 0.0.
    EXPECT_THAT(toOutput.out, HasSubstr(",A4,0.0\r\n"));

    // The bin the spectrum names is the bin harmonics takes: the same 437.5 Hz.
    const test::ToolRun series = test::cli({"harmonics", "Low C", "448", "--csv", "-", "--root", root});
    EXPECT_THAT(series.out, HasSubstr("\r\n1,448,437.5,"));

    // The octave chart's notes follow the reference pitch too.
    const test::ToolRun at415 =
        test::cli({"export", "Low C", "--octave-chart", "-", "--pitch", "415", "--root", root});
    // A pitch of 415 is accepted and reaches the chart; the next check proves it changes the text
    // against 440.
    EXPECT_EQ(at415.out, octaveChartCsv(spectra, 415));
    EXPECT_NE(at415.out, octaveChartCsv(spectra, 440));
}

TEST_F(ExportCommandTest, HarmonicsAsCsvLeaveHarmonicsTxtAlone) {
    // The root 12 comes out as a CSV table on standard output, for the same derived bins that
    // export uses.
    const test::ToolRun run = test::cli({"harmonics", "Low C", "12", "--csv", "-", "--root", root});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, harmonicsCsv(deriveBins(spectrum), 12));
    // Asking for CSV must not also write the table that the plain harmonics command writes into
    // the source folder.
    EXPECT_FALSE(fs::exists(temp.root().source() / "harmonics.txt"));
}

TEST_F(ExportCommandTest, RefusesWrongWordsAndReportsAFileItCannotWrite) {
    // Each of these must be refused with status 2 and nothing on standard output: an unknown
    // voicing, no output named, no voicing named, a bare --csv, a pitch of 500, a pitch carrying a
    // unit, and a harmonics pitch of 414.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"export", "High C", "--csv", "-", "--root", root},
             {"export", "Low C", "--root", root},
             {"export", "--csv", "-", "--root", root},
             {"export", "Low C", "--csv"},
             {"export", "Low C", "--csv", "-", "--pitch", "500", "--root", root},
             {"export", "Low C", "--csv", "-", "--pitch", "440Hz", "--root", root},
             {"harmonics", "Low C", "12", "--csv", "-", "--pitch", "414", "--root", root}}) {
        const test::ToolRun run = test::cli(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    }
    const test::ToolRun unwritable = test::cli(
        {"export", "Low C", "--csv", (temp.root().root / "no" / "such.csv").string(), "--root", root});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.err, HasSubstr("such.csv"));
}

// A pipe, a folder or a device in the output's place is refused at once: opening a pipe would wait
// for a reader forever.
TEST_F(ExportCommandTest, OutputsOntoWhatIsNoPlainFileAreRefused) {
    const fs::path fifo = temp.root().root / "pipe.csv";
    // mkfifo makes a named pipe at the output path; opening it for writing would block until some
    // reader appeared.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The Matrices folder stands in the output's place for the folder case.
    const std::string folder = temp.root().matrices().string();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"export", "Low C", "--csv", fifo.string(), "--root", root},
             {"export", "Low C", "--octave-chart", fifo.string(), "--root", root},
             {"harmonics", "Low C", "12", "--csv", fifo.string(), "--root", root},
             {"harmonics", "Low C", "12", "--out", fifo.string(), "--root", root},
             {"export", "Low C", "--csv", folder, "--root", root},
             {"export", "Low C", "--csv", "/dev/null", "--root", root}}) {
        const test::ToolRun run = test::cli(args);
        EXPECT_EQ(run.status, 1) << ::testing::PrintToString(args);
        EXPECT_THAT(run.err, HasSubstr("is not a plain file")) << ::testing::PrintToString(args);
    }
    // The pipe is still a pipe afterwards, so no command replaced or removed it.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
