// The support files of the installed layout are checked at every start: a missing, truncated or
// foreign one is written again, whole or not at all; the user's own settings are never rewritten.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

std::map<std::string, std::vector<std::uint8_t>> filesUnder(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = test::readFile(e.path());
    return files;
}

} // namespace

// A further file of the caller's, checked like the rendering files the program adds.
std::vector<LayoutFile> furtherFiles(const RootFolder& root, std::uint32_t dataBytes = 4000) {
    return {
        {root.ephemeral() / "device_b32k.dv3", [=] { return silentWavFile(2, 32000, 16, dataBytes); }, true},
        {root.ephemeral() / "unchecked", [] { return std::vector<std::uint8_t>{7}; }}};
}

TEST(SupportFiles, DamagedOnesAreRewrittenAndTheUsersSettingsKept) {
    test::TempFolder folder;
    const RootFolder root{folder.path()};
    const auto more = furtherFiles(root);
    ensureInstalledLayout(root, more);
    const auto installed = filesUnder(root.root);

    struct Damage {
        fs::path file;
        std::vector<std::uint8_t> bytes;
    };
    const fs::path voicingTemplate = root.source() / "(silence32k).wav";
    const fs::path recordingTemplate = root.source() / "(voice32k).wav";
    const fs::path rendering = root.ephemeral() / "device_b32k.dv3";
    auto foreign = installed.at("!source/(silence32k).wav");
    foreign[22] = 1; // one channel
    auto stereoRecording = canonicalWavHeader(2, 32000, 16, 0);
    const Damage damages[] = {
        {voicingTemplate, {}},
        {voicingTemplate, {'R', 'I', 'F', 'F'}},
        {voicingTemplate, foreign},
        {recordingTemplate, {}},
        {recordingTemplate, {stereoRecording.begin(), stereoRecording.end()}},
        {rendering, {}},
        {rendering, std::vector<std::uint8_t>(5000, 0)},
    };
    for (const Damage& d : damages) {
        test::writeFile(d.file, d.bytes);
        ensureInstalledLayout(root, more);
        EXPECT_TRUE(filesUnder(root.root) == installed) << d.file << " of " << d.bytes.size() << " bytes";
    }

    // A recording template with something recorded in it is still a good template.
    const auto recorded = test::voiceFile({1, 2, 3});
    test::writeFile(recordingTemplate, recorded);
    // The user's settings, even empty, are theirs.
    test::writeFile(root.source() / "device.cfg", {});
    test::writeFile(root.source() / "visuals.txt", {'1', 'q'});
    test::writeFile(root.ephemeral() / "unchecked", {});
    ensureInstalledLayout(root, more);
    EXPECT_TRUE(test::readFile(root.ephemeral() / "unchecked").empty());
    EXPECT_EQ(test::readFile(recordingTemplate), recorded);
    EXPECT_TRUE(test::readFile(root.source() / "device.cfg").empty());
    EXPECT_EQ(test::readFile(root.source() / "visuals.txt"), (std::vector<std::uint8_t>{'1', 'q'}));
}

TEST(SupportFiles, AFullDiskAtFirstStartLeavesNoTruncatedFileAndALaterStartCompletesThem) {
    test::SmallDisk disk(8 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    test::TempFolder reference;
    ensureInstalledLayout(RootFolder{reference.path()}, furtherFiles(RootFolder{reference.path()}, 1 << 20));
    const auto complete = filesUnder(reference.path());

    const RootFolder root{disk.path() / "root"};
    const auto more = furtherFiles(root, 1 << 20);
    fs::create_directories(root.source());
    // Short of the voicing template, of the recording template and settings, of the further file.
    for (std::uint64_t room : {16 << 10, 132 << 10, 600 << 10}) {
        SCOPED_TRACE(room);
        disk.fillLeaving(room);
        EXPECT_THROW(ensureInstalledLayout(root, more), FileError);
        disk.removeFiller();
        // Each file there is complete: the same bytes as on a roomy disk.
        for (const auto& [name, bytes] : filesUnder(root.root))
            EXPECT_TRUE(bytes == complete.at(name)) << name;
    }
    ensureInstalledLayout(root, more);
    EXPECT_TRUE(filesUnder(root.root) == complete);
}

TEST(SupportFiles, EveryStartSweepsTheTemporariesOfProgramsThatEnded) {
    test::TempFolder folder;
    const RootFolder root{folder.path()};
    ensureInstalledLayout(root);
    createFolder(root.completed());
    // A process that has ended, and this one, still writing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child) + "-1.part";
    const std::string running = std::to_string(::getpid()) + "-1.part";
    for (const fs::path& file :
         {root.waves() / (".import." + ended), root.completed() / (".arriving." + ended),
          root.waves() / (".import." + running), root.waves() / ".kept.part", root.waves() / "Take.1-2.part"})
        test::writeFile(file, {1});

    ensureInstalledLayout(root);

    EXPECT_FALSE(fs::exists(root.waves() / (".import." + ended)));
    EXPECT_FALSE(fs::exists(root.completed() / (".arriving." + ended)));
    EXPECT_TRUE(fs::exists(root.waves() / (".import." + running)));
    EXPECT_TRUE(fs::exists(root.waves() / ".kept.part"));
    EXPECT_TRUE(fs::exists(root.waves() / "Take.1-2.part"));
}
