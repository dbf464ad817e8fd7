// A voicing's files and folder: their names, the hidden staging folder a run builds in, the commit
// that puts it in place of the old voicing whole, and what a run killed midway leaves.

#include "quenmoor/analysis/voicing_folder.h"
#include "quenmoor/platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempFolder;
using quenmoor::test::TempRoot;

TEST(VoicingFiles, NamesEachFileAfterTheVoicing) {
    // VoicingFiles::of builds every path from the root folder alone, so "/q" never has to exist:
    // the voicing folder is Matrices/<name> beneath it.
    const VoicingFiles files = VoicingFiles::of(RootFolder{"/q"}, "Low C");
    EXPECT_EQ(files.folder, fs::path("/q/Matrices/Low C"));
    // Each case pairs a path that VoicingFiles builds with the bare file name it must have. The
    // picture and bitmap letters go into the name as " (letter)", and .png and .bmp stay apart.
    const struct {
        fs::path path;
        const char* name;
    } cases[] = {{files.spectrum(), "Low C.vec"},       {files.reducedSpectrum(), "Low C.fft"},
                 {files.noise(), "Low C.wav"},          {files.picture('a'), "Low C (a).png"},
                 {files.picture('p'), "Low C (p).png"}, {files.bitmap('g'), "Low C (g).bmp"}};
    for (const auto& c : cases) EXPECT_EQ(c.path, fs::path("/q/Matrices/Low C") / c.name);
}

// Each test gets a fresh temporary root. ProcessingState refers to the ProgramState declared above
// it, so the declaration order of these members matters.
class VoicingFolder : public ::testing::Test {
  protected:
    TempRoot temp;
    ProgramState program{temp.root(), {}, {}};
    ProcessingState state{program};
    int yields = 0;
    // The first hook is the yield callback; counting its calls lets a test check that preparing
    // the folder gives control back at least once.
    ProcessingHooks hooks{[this] { ++yields; }, {}, {}};

    // The published folder is where the voicing lives once committed, unlike
    // state.voicingFolder(), which follows the staging folder while a run builds.
    fs::path folder() const { return state.publishedVoicingFolder(); }
    fs::path templatePath() const { return temp.root().source() / "(silence32k).wav"; }
    void makeOldVoicing() {
        fs::create_directories(folder());
        // The contents are arbitrary; only the names matter, to see whether the old files survive
        // or vanish.
        test::writeFile(folder() / "Old.vec", {1, 2, 3});
        test::writeFile(folder() / "Old (a).png", {4});
    }
    // directory_iterator yields entries in no set order and includes hidden ones, so sorting makes
    // lists comparable and lets a leftover staging folder show up.
    static std::vector<std::string> filesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> folderFiles() const { return filesIn(folder()); }
    // A hidden folder beside the voicing folder, listed by no catalogue.
    void expectStagingBesideTheVoicing() const {
        // ASSERT in a void helper returns only from the helper, so the checks after it are skipped
        // but the calling test goes on.
        ASSERT_FALSE(state.stagingFolder.empty());
        EXPECT_EQ(state.stagingFolder.parent_path(), temp.root().matrices());
        EXPECT_TRUE(isHidden(state.stagingFolder));
        // While a run builds, every file the stage writes goes into the staging folder, not the
        // published one.
        EXPECT_EQ(state.voicingFolder(), state.stagingFolder);
    }
};

TEST_F(VoicingFolder, BuildsInAHiddenStagingFolderWithTheTemplate) {
    // Without Matrices, the staging folder can only exist if PrepareVoicingFolder creates its
    // parent too.
    fs::remove_all(temp.root().matrices());
    program.processedVoicing = "Take 1";
    PrepareVoicingFolder(state, hooks);
    EXPECT_GE(yields, 1);
    expectStagingBesideTheVoicing();
    // The only file staged is the template noise, renamed after the voicing.
    EXPECT_EQ(filesIn(state.voicingFolder()), std::vector<std::string>{"Take 1.wav"});
    EXPECT_EQ(test::readFile(state.files().noise()), test::readFile(templatePath()));
    EXPECT_FALSE(fs::exists(folder()));
    // listSubfolders leaves the hidden staging folder out, so catalogues see no half-built
    // voicing.
    EXPECT_TRUE(listSubfolders(temp.root().matrices()).empty());

    CommitVoicingFolder(state, hooks);
    EXPECT_TRUE(state.voicingCommitted);
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"Take 1.wav"});
    // Listing Matrices with hidden entries shows that the commit left no staging or moved-aside
    // folder behind.
    EXPECT_EQ(filesIn(temp.root().matrices()), std::vector<std::string>{"Take 1"});
}

TEST_F(VoicingFolder, TheOldVoicingStaysWholeUntilTheNewOneReplacesItCompletely) {
    program.processedVoicing = "Old";
    makeOldVoicing();
    PrepareVoicingFolder(state, hooks);
    expectStagingBesideTheVoicing();
    // During the build, the old voicing is still complete in its published place.
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Old (a).png", "Old.vec"}));
    test::writeFile(state.files().reducedSpectrum(), {5});
    CommitVoicingFolder(state, hooks);
    // The old Old.vec and its picture are gone, so the commit swaps in the staged folder whole
    // rather than merging files into the old one.
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Old.fft", "Old.wav"}));
    EXPECT_EQ(filesIn(temp.root().matrices()), std::vector<std::string>{"Old"});
}

TEST_F(VoicingFolder, ADiscardedRunLeavesTheOldVoicingAndNoTrace) {
    program.processedVoicing = "Old";
    makeOldVoicing();
    PrepareVoicingFolder(state, hooks);
    DiscardStagingFolder(state);
    // A cleared stagingFolder tells later calls that there is nothing left to discard or commit.
    EXPECT_TRUE(state.stagingFolder.empty());
    EXPECT_EQ(filesIn(temp.root().matrices()), std::vector<std::string>{"Old"});
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Old (a).png", "Old.vec"}));
}

TEST_F(VoicingFolder, WhatARunKilledMidWayLeftIsCleanedUpOrPutBack) {
    // Killed while building: a stale staging folder. Killed between the two renames of its
    // commit: the old voicing moved aside and its name free. Another recording's staging folder,
    // in flight at the same time, is not this run's to touch.
    const fs::path stale = stagingFolderOf(temp.root(), "Other");
    const fs::path inFlight = stagingFolderOf(temp.root(), "Busy");
    const fs::path aside = replacedFolderOf(temp.root(), "Other");
    // Different names must give different staging folders, or two recordings in flight would share
    // one.
    EXPECT_NE(stale, inFlight);
    for (const fs::path& folder : {stale, inFlight, aside}) fs::create_directories(folder);
    test::writeFile(stale / "Half.vec", {1});
    test::writeFile(inFlight / "Busy.vec", {3});
    test::writeFile(aside / "Other.vec", {2});
    program.processedVoicing = "Other";
    PrepareVoicingFolder(state, hooks);
    // The stale folder is reused, but emptied first: Half.vec is gone from the listing below.
    EXPECT_EQ(state.stagingFolder, stale);
    EXPECT_EQ(filesIn(state.voicingFolder()), std::vector<std::string>{"Other.wav"});
    // The moved-aside old voicing is put back under its own name, because the killed commit had
    // left that name free.
    EXPECT_EQ(filesIn(temp.root().matrices() / "Other"), std::vector<std::string>{"Other.vec"});
    EXPECT_EQ(filesIn(inFlight), std::vector<std::string>{"Busy.vec"});
    DiscardStagingFolder(state);
    EXPECT_FALSE(fs::exists(stale));
    // The aside folder no longer exists because it was renamed back to Matrices/Other during the
    // preparation.
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_TRUE(fs::exists(inFlight));
}

TEST_F(VoicingFolder, AMissingOrDamagedTemplateIsRewrittenWhole) {
    const auto good = test::readFile(templatePath());
    program.processedVoicing = "Old";
    auto foreign = good;
    foreign[24] = 0x44; // 44100 Hz
    // There are three damaged forms: an empty file, the first 100 bytes only, and the full file
    // with a different sample rate in the canonical header's rate field at byte 24.
    for (const auto& damaged : {std::vector<std::uint8_t>{},
                                std::vector<std::uint8_t>(good.begin(), good.begin() + 100), foreign}) {
        test::writeFile(templatePath(), damaged);
        PrepareVoicingFolder(state, hooks);
        EXPECT_EQ(test::readFile(templatePath()), good);
        EXPECT_EQ(test::readFile(state.files().noise()), good);
        // Each pass discards its staging folder so the next preparation starts from no run in
        // progress.
        DiscardStagingFolder(state);
    }
    fs::remove(templatePath());
    PrepareVoicingFolder(state, hooks);
    EXPECT_EQ(test::readFile(templatePath()), good);
    // A template for voicings without reinforcement noise is the user's choice, and stays.
    auto quiet = good;
    // Bytes 24 and 28 of a canonical WAV header hold the sample rate and the byte rate. 8000 × 4
    // keeps the byte rate consistent with the 4-byte frames, so the file stays a valid header with
    // a different rate.
    writeLE32(&quiet[24], 8000);
    writeLE32(&quiet[28], 8000 * 4);
    test::writeFile(templatePath(), quiet);
    // The preparation above left a staging folder; it is discarded before preparing again.
    DiscardStagingFolder(state);
    PrepareVoicingFolder(state, hooks);
    EXPECT_EQ(test::readFile(templatePath()), quiet);
}

TEST_F(VoicingFolder, ASubfolderStopsTheRunBeforeAnythingIsDeleted) {
    program.processedVoicing = "Old";
    makeOldVoicing();
    fs::create_directory(folder() / "keep");
    try {
        PrepareVoicingFolder(state, hooks);
        // FAIL inside the try makes a missing exception fail the test instead of passing silently.
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The error names the voicing folder, not the subfolder, and its message names "keep".
        EXPECT_EQ(error.path(), folder());
        EXPECT_NE(std::string(error.what()).find("keep"), std::string::npos);
    }
    // The check runs before anything is removed: the old files and the subfolder all remain.
    EXPECT_EQ(folderFiles(), (std::vector<std::string>{"Old (a).png", "Old.vec", "keep"}));
    EXPECT_TRUE(state.stagingFolder.empty());
}

TEST_F(VoicingFolder, AFileInPlaceOfTheFolderIsNotReplaced) {
    program.processedVoicing = "Old";
    // A plain file sits where the voicing folder should be.
    test::writeFile(folder(), {9});
    EXPECT_THROW(PrepareVoicingFolder(state, hooks), FileError);
    EXPECT_EQ(test::readFile(folder()), std::vector<std::uint8_t>{9});
}

TEST_F(VoicingFolder, ANameThatIsNoFolderNameIsRefused) {
    test::writeFile(temp.root().matrices() / "keep.txt", {1});
    // Each name is refused: empty, ".", "..", a slash and a backslash with "..". The backslash is
    // refused too, even though POSIX treats it as an ordinary character.
    for (const char* name : {"", ".", "..", "a/b", "..\\x"}) {
        program.processedVoicing = name;
        EXPECT_THROW(PrepareVoicingFolder(state, hooks), ProcessingError) << name;
    }
    // keep.txt still exists, so no refused name led to deleting anything in Matrices.
    EXPECT_TRUE(fs::exists(temp.root().matrices() / "keep.txt"));
}

TEST_F(VoicingFolder, ALinkInPlaceOfTheFolderIsReplacedNotFollowed) {
    TempFolder elsewhere;
    test::writeFile(elsewhere.path() / "precious.txt", {1});
    program.processedVoicing = "Linked";
    // The voicing path is a symlink to a folder outside the root.
    fs::create_directory_symlink(elsewhere.path(), folder());
    PrepareVoicingFolder(state, hooks);
    CommitVoicingFolder(state, hooks);
    // The link's target is untouched, so the link was replaced as a link rather than having its
    // contents deleted.
    EXPECT_TRUE(fs::exists(elsewhere.path() / "precious.txt"));
    EXPECT_FALSE(fs::is_symlink(folder()));
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"Linked.wav"});
}
