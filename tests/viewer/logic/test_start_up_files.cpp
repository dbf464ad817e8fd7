// The files the main window reads at start-up: device.cfg (restoring the secondary and tertiary
// output devices), visuals.txt and the Matrices folder as the voicing catalogue.

#include "quenmoor/viewer/device_choice.h"
#include "quenmoor/viewer/viewer_state.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Copies the characters byte for byte, with no terminator and no line-ending conversion, so each
// case's device.cfg holds exactly its string.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}
// Reads the whole file back as text so the rewritten device.cfg can be compared with its CR LF
// line endings intact.
std::string textOf(const fs::path& file) {
    const auto bytes = test::readFile(file);
    return {bytes.begin(), bytes.end()};
}

// One start-up case: device.cfg before, both device lists, the index expected to be chosen in each
// (-1 for none), the expected setDevice calls and the file afterwards.
struct RestoreCase {
    const char* name;
    std::string deviceCfg;
    std::vector<std::string> secondary, tertiary;
    int chosenSecondary, chosenTertiary;
    std::vector<std::pair<int, int>> setDeviceCalls; // (channel, device) in order
    std::string deviceCfgAfter;
};

void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(DeviceRestore, ChoosesTheStoredDescriptions) {
    const RestoreCase& c = GetParam();
    test::TempFolder folder;
    const fs::path cfg = folder.path() / "device.cfg";
    test::writeFile(cfg, bytesOf(c.deviceCfg));

    DeviceLists lists;
    lists.secondary.entries = c.secondary;
    lists.tertiary.entries = c.tertiary;
    std::vector<std::pair<int, int>> calls;
    // Channel 2 is the secondary list and 3 the tertiary; the device passed is the list index plus
    // 1, with 0 for the default output, so choosing Headphones at index 1 gives (2, 2).
    RestoreDevices(lists, cfg, [&](int channel, int device) { calls.emplace_back(channel, device); });

    EXPECT_EQ(lists.secondary.chosen, c.chosenSecondary);
    EXPECT_EQ(lists.tertiary.chosen, c.chosenTertiary);
    EXPECT_THAT(calls, ElementsAreArray(c.setDeviceCalls));
    // A restored choice runs the choice handler, which rewrites device.cfg from both lists, so a
    // one-line file comes back with an empty second line, while a line naming an absent device is
    // written back unchanged.
    EXPECT_EQ(textOf(cfg), c.deviceCfgAfter);
}

const std::vector<std::string> kDevices{"Speakers", "Headphones", "HDMI"};

// Mixes every byte value, CR, LF and NUL among them, into 200000 characters so that no line
// matches a device; it is called for both the file before and the file after and yields the same
// text each time, which the file must keep.
std::string junk() {
    std::string text(200000, 'x');
    for (int i = 0; i < 256; ++i) text[static_cast<std::size_t>(i) * 7] = static_cast<char>(i);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    DeviceCfg, DeviceRestore,
    ::testing::Values(
        // One line: the secondary channel is restored (its handler rewrites the file whole), the
        // tertiary list stays without a choice.
        RestoreCase{"OneLine",
                    "Headphones\r\n",
                    kDevices,
                    kDevices,
                    1,
                    -1,
                    {{2, 2}, {2, 2}, {3, 0}},
                    "Headphones\r\n\r\n"},
        // The tertiary line comes from the copy read before the secondary handler rewrote the file.
        RestoreCase{"BothLines",
                    "Speakers\r\nHDMI\r\n",
                    kDevices,
                    kDevices,
                    0,
                    2,
                    {{2, 1}, {2, 1}, {3, 3}, {3, 3}},
                    "Speakers\r\nHDMI\r\n"},
        // Two equal descriptions: the later one wins, each choice running the handler.
        RestoreCase{"EqualDescriptions",
                    "Out\r\n\r\n",
                    {"Out", "In", "Out"},
                    kDevices,
                    2,
                    -1,
                    {{2, 1}, {2, 3}, {2, 3}, {3, 0}},
                    "Out\r\n\r\n"},
        // A device that is gone: no choice, device 0, no handler, the file untouched.
        RestoreCase{"MissingDevice",
                    "USB Headset\r\nHDMI\r\n",
                    kDevices,
                    {"Speakers"},
                    -1,
                    -1,
                    {{2, 0}, {3, 0}},
                    "USB Headset\r\nHDMI\r\n"},
        // The tertiary handler rewrites the file; the secondary line still names the absent device,
        // so that it is chosen again when it returns.
        RestoreCase{"MissingDeviceKeptByTheOtherHandler",
                    "USB Headset\r\nHDMI\r\n",
                    kDevices,
                    kDevices,
                    -1,
                    2,
                    {{2, 0}, {3, 3}, {3, 3}},
                    "USB Headset\r\nHDMI\r\n"},
        RestoreCase{"EmptyFile", "", kDevices, kDevices, -1, -1, {{2, 0}, {3, 0}}, ""},
        RestoreCase{"LineFeedsOnly",
                    "HDMI\nSpeakers",
                    kDevices,
                    kDevices,
                    2,
                    0,
                    {{2, 3}, {2, 3}, {3, 1}, {3, 1}},
                    "HDMI\r\nSpeakers\r\n"},
        RestoreCase{"Junk", junk(), kDevices, kDevices, -1, -1, {{2, 0}, {3, 0}}, junk()},
        // An empty line means no choice, even for a device without a description.
        RestoreCase{
            "EmptyLineNoChoice", "\r\n\r\n", {"", "Speakers"}, {""}, -1, -1, {{2, 0}, {3, 0}}, "\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// createDeviceConfigIfMissing writes two empty CR LF lines; each DeviceChosen then puts its
// channel's description on its own line, channel 2 first and channel 3 second, and passes the
// index plus 1 to setDevice.
TEST(DeviceChoice, HandlerRewritesTheFileFromBothLists) {
    test::TempFolder folder;
    const fs::path cfg = folder.path() / "device.cfg";
    createDeviceConfigIfMissing(cfg);
    EXPECT_EQ(textOf(cfg), "\r\n\r\n");
    DeviceLists lists;
    lists.secondary.entries = kDevices;
    lists.tertiary.entries = kDevices;
    std::vector<std::pair<int, int>> calls;
    const SetDeviceFn setDevice = [&](int channel, int device) { calls.emplace_back(channel, device); };
    DeviceChosen(lists, 3, 1, cfg, setDevice);
    EXPECT_EQ(textOf(cfg), "\r\nHeadphones\r\n");
    DeviceChosen(lists, 2, 2, cfg, setDevice);
    EXPECT_EQ(textOf(cfg), "HDMI\r\nHeadphones\r\n");
    EXPECT_THAT(calls, ElementsAre(std::pair(3, 2), std::pair(2, 3)));
    // An existing file is left alone.
    createDeviceConfigIfMissing(cfg);
    EXPECT_EQ(textOf(cfg), "HDMI\r\nHeadphones\r\n");
}

// Only folders are listed, sorted without regard to case (Alpha before alpha two, gamma before
// Zeta); the plain file is skipped, and of the two support folder spellings only the lowercase
// !source is left out.
TEST(Catalogue, SortedWithoutRegardToCaseAndWithoutSourceFolder) {
    test::TempFolder folder;
    for (const char* name : {"beta", "Alpha", "!source", "!Source", "gamma", "alpha two", "Zeta"})
        fs::create_directories(folder.path() / name);
    test::writeFile(folder.path() / "a file.vec", {1});
    EXPECT_THAT(listCatalogue(folder.path()),
                ElementsAre("!Source", "Alpha", "alpha two", "beta", "gamma", "Zeta"));
    // With no message function given, a missing folder simply lists as empty.
    EXPECT_THAT(listCatalogue(folder.path() / "missing"), IsEmpty());

    // A Matrices folder that cannot be listed is said, not shown as an empty catalogue.
    std::vector<std::string> shown;
    const MessageFn message = [&](const std::string& text) { shown.push_back(text); };
    // A regular file in place of the folder cannot be iterated, so the listing fails, returns
    // nothing and sends exactly one message.
    EXPECT_THAT(listCatalogue(folder.path() / "a file.vec", message), IsEmpty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0], HasSubstr("Could not list the folder"));
    shown.clear();
    // A listing that succeeds reports nothing.
    listCatalogue(folder.path(), message);
    EXPECT_TRUE(shown.empty());
}

TEST(VisualKeys, EmptyLinesAreSkippedAndAtMostAHundredKept) {
    test::TempFolder folder;
    const fs::path file = folder.path() / "visuals.txt";
    // Empty lines are dropped and the rest kept in order and as written, a path inside a key
    // included.
    test::writeFile(file, bytesOf("1a\r\n\r\n\r\n2b\r\n!A\r\nx/home/me/picture.png\r\n\r\n"));
    EXPECT_THAT(readVisualKeys(file), ElementsAre("1a", "2b", "!A", "x/home/me/picture.png"));

    std::string many;
    for (int i = 0; i < 150; ++i) many.append("k").append(std::to_string(i)).append("\r\n\r\n");
    test::writeFile(file, bytesOf(many));
    const auto keys = readVisualKeys(file);
    ASSERT_EQ(keys.size(), 100u);
    EXPECT_EQ(keys.front(), "k0");
    EXPECT_EQ(keys.back(), "k99");

    // A missing file reads as no keys.
    EXPECT_THAT(readVisualKeys(folder.path() / "missing.txt"), IsEmpty());
}

TEST(StartUpFiles, UnreadableSupportFilesAreReportedAndReadAsEmpty) {
    test::TempFolder folder;
    const fs::path unreadable = folder.path() / "a folder, not a file";
    // A folder opened as a file makes both reads fail.
    fs::create_directory(unreadable);
    std::vector<std::string> messages;
    const MessageFn collect = [&](const std::string& text) { messages.push_back(text); };
    EXPECT_THAT(readVisualKeys(unreadable, collect), IsEmpty());
    const DeviceConfig config = readDeviceConfig(unreadable, collect);
    EXPECT_TRUE(config.secondary.empty() && config.tertiary.empty());
    // Each failed read reports exactly once and the first message names the folder; a missing file
    // afterwards adds nothing.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0], ::testing::HasSubstr("a folder, not a file"));
    EXPECT_THAT(readVisualKeys(folder.path() / "missing.txt", collect), IsEmpty());
    EXPECT_EQ(messages.size(), 2u) << "a missing file is no failure";
}

} // namespace
