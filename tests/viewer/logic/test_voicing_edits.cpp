// Renaming and deleting voicings on a hand-made root: the folder and the files named after the
// voicing move together, names are judged as processing judges them, and whatever fails or is refused
// leaves the voicing whole.

#include "quenmoor/viewer/voicing_edits.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Contents = std::map<std::string, std::vector<std::uint8_t>>;

// Each test starts from a Matrices folder with two voicings: take, with files that begin with its
// name plus a notes.txt that does not, and other, which a rename to other would clash with.
class VoicingEdits : public ::testing::Test {
  protected:
    VoicingEdits() {
        make("take", {{"take.vec", {1, 2}}, {"take.wav", {3}}, {"take (a).png", {4}}, {"notes.txt", {5}}});
        make("other", {{"other.vec", {6}}});
    }
    fs::path matrices() const { return temp.root().matrices(); }
    void make(const std::string& voicing, const Contents& files) {
        fs::create_directories(matrices() / voicing);
        for (const auto& [name, bytes] : files) test::writeFile(matrices() / voicing / name, bytes);
    }
    // Maps each entry name to its bytes; entries that are not regular files, such as the FIFO made
    // below, map to an empty vector, since reading a FIFO with no writer would block.
    Contents contents(const std::string& voicing) const {
        Contents files;
        for (const fs::directory_entry& entry : fs::directory_iterator(matrices() / voicing))
            files[entry.path().filename().string()] =
                entry.is_regular_file() ? test::readFile(entry.path()) : std::vector<std::uint8_t>{};
        return files;
    }
    // Every entry of Matrices, hidden work folders included.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(matrices()))
            names.push_back(entry.path().filename().string());
        // Sorted by byte value, so capitalised names such as Low C take2 come before lowercase
        // ones.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempRoot temp;
};

TEST_F(VoicingEdits, RenameMovesTheFolderAndTheFilesNamedAfterIt) {
    // Each file whose name starts with the old voicing name gets the new name in its place,
    // keeping the rest, so take (a).png becomes Low C take2 (a).png while notes.txt keeps its
    // name.
    RenameVoicing(temp.root(), "take", "Low C take2");
    EXPECT_THAT(listed(), ElementsAre("Low C take2", "other"));
    const Contents after = contents("Low C take2");
    EXPECT_EQ(after, (Contents{{"Low C take2.vec", {1, 2}},
                               {"Low C take2.wav", {3}},
                               {"Low C take2 (a).png", {4}},
                               {"notes.txt", {5}}}));
}

TEST_F(VoicingEdits, RefusedOrFailedRenamesLeaveTheVoicingWhole) {
    const Contents before = contents("take");
    const struct {
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"take", "", "needs a name"},
        {"take", "   ", "needs a name"},
        {"take", "take.2", "cannot hold any of"},
        {"take", "a/b", "cannot hold any of"},
        {"take", "!source", "support folder"},
        {"take", "other", "exists already"},
        {"missing", "new", "There is no voicing \"missing\""},
        {"../take", "new", "There is no voicing"},
    };
    // After each refusal, the ../take case included, the listing and every byte of take must be as
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        try {
            RenameVoicing(temp.root(), c.from, c.to);
            ADD_FAILURE() << "renamed";
        } catch (const VoicingEditError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
        EXPECT_THAT(listed(), ElementsAre("other", "take"));
        EXPECT_EQ(contents("take"), before);
    }

    // A file that can be neither linked nor copied stops the rename half-way: nothing under the new
    // name, no work folder left, the voicing as it was.
    ASSERT_EQ(::mkfifo((matrices() / "take" / "pipe").c_str(), 0644), 0);
    // The FIFO shows in contents as an empty entry; the rename must throw and, since listed shows
    // hidden entries too, leave neither the new name nor a work folder.
    const Contents withPipe = contents("take");
    EXPECT_THROW(RenameVoicing(temp.root(), "take", "new"), VoicingEditError);
    EXPECT_THAT(listed(), ElementsAre("other", "take"));
    EXPECT_EQ(contents("take"), withPipe);
}

TEST_F(VoicingEdits, DeleteGoesToTheTrashOrForGoodOnlyWhenConfirmed) {
    const Contents before = contents("take");
    test::TempFolder trashFolder;
    std::vector<std::string> asked;
    bool trashWorks = true;
    bool yes = false;
    // The trash hook moves the folder into a temporary folder when trashWorks is set and reports
    // failure otherwise; confirm records each question and answers with yes.
    const TrashFn trash = [&](const fs::path& folder) {
        if (!trashWorks) return false;
        fs::rename(folder, trashFolder.path() / folder.filename());
        return true;
    };
    const ConfirmFn confirm = [&](const std::string& question) {
        asked.push_back(question);
        return yes;
    };

    // With the trash failing, deletion asks once whether to delete for good, naming the voicing in
    // quotes, and a no keeps it whole.
    trashWorks = false;
    EXPECT_EQ(DeleteVoicing(temp.root(), "take", trash, confirm), VoicingDeletion::Kept);
    EXPECT_THAT(asked, ElementsAre(deleteForGoodQuestion("take")));
    EXPECT_THAT(asked[0], HasSubstr("\"take\""));
    EXPECT_EQ(contents("take"), before);
    EXPECT_THROW(DeleteVoicing(temp.root(), "missing", trash, confirm), VoicingEditError);
    EXPECT_THAT(listed(), ElementsAre("other", "take"));

    // Answered yes, the voicing is deleted for good although the trash still fails.
    yes = true;
    EXPECT_EQ(DeleteVoicing(temp.root(), "take", trash, confirm), VoicingDeletion::Deleted);
    EXPECT_THAT(listed(), ElementsAre("other"));

    // With the trash working, the folder lands in the trash whole, its file included, and Matrices
    // is left empty.
    trashWorks = true;
    EXPECT_EQ(DeleteVoicing(temp.root(), "other", trash, confirm), VoicingDeletion::Trashed);
    EXPECT_TRUE(fs::exists(trashFolder.path() / "other" / "other.vec"));
    EXPECT_TRUE(listed().empty());
}

} // namespace
