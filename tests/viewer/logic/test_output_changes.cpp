// Outputs plugged in and taken away while the program runs: each device list keeps its choice on
// the same device by description, falls back to the default output while that device is away and
// chooses it again when it returns; device.cfg keeps the choice meanwhile.

#include "quenmoor/viewer/device_choice.h"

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

namespace {

using Entries = std::vector<std::string>;

struct FollowCase {
    const char* name;
    Entries before;
    int chosenBefore;
    std::string missingBefore;
    Entries present;
    int chosenAfter;
    std::string missingAfter;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowOutputs : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowOutputs, KeepsTheChoiceOnTheSameDevice) {
    const FollowCase& c = GetParam();
    const DeviceList next = followOutputs(DeviceList{c.before, c.chosenBefore, c.missingBefore}, c.present);
    EXPECT_EQ(next.entries, c.present);
    EXPECT_EQ(next.chosen, c.chosenAfter);
    EXPECT_EQ(next.missing, c.missingAfter);
}

const Entries kThree{"Speakers", "Headphones", "HDMI"};

INSTANTIATE_TEST_SUITE_P(
    Outputs, FollowOutputs,
    ::testing::Values(
        // A device plugged in before the chosen one moves it down a row; the choice follows it.
        FollowCase{"PluggedInBefore", kThree, 1, "", {"USB", "Speakers", "Headphones", "HDMI"}, 2, ""},
        FollowCase{"PluggedInAfter", kThree, 1, "", {"Speakers", "Headphones", "HDMI", "USB"}, 1, ""},
        // Another device taken away moves the chosen one up a row.
        FollowCase{"OtherRemoved", kThree, 2, "", {"Speakers", "HDMI"}, 1, ""},
        // The chosen device taken away: no choice, remembered as missing.
        FollowCase{"ChosenRemoved", kThree, 1, "", {"Speakers", "HDMI"}, -1, "Headphones"},
        // Back again, at another row: chosen again.
        FollowCase{"MissingReturns",
                   {"Speakers", "HDMI"},
                   -1,
                   "Headphones",
                   {"Headphones", "Speakers", "HDMI"},
                   0,
                   ""},
        FollowCase{
            "MissingStillAway", {"Speakers"}, -1, "Headphones", {"Speakers", "HDMI"}, -1, "Headphones"},
        // No choice stays no choice.
        FollowCase{"NoChoice", kThree, -1, "", {"Speakers"}, -1, ""},
        // Equal descriptions: the later one, as at start-up.
        FollowCase{"EqualDescriptions", {"Out", "In"}, 0, "", {"Out", "In", "Out"}, 2, ""},
        // Every output gone, the default one included.
        FollowCase{"NothingLeft", kThree, 0, "", {}, -1, "Speakers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputsChanged, SetsBothChannelsAndKeepsTheAbsentChoiceInDeviceCfg) {
    test::TempFolder folder;
    const fs::path cfg = folder.path() / "device.cfg";
    DeviceLists lists;
    lists.secondary.entries = kThree;
    lists.tertiary.entries = kThree;
    std::vector<std::pair<int, int>> calls;
    const SetDeviceFn setDevice = [&](int channel, int device) { calls.emplace_back(channel, device); };
    DeviceChosen(lists, 2, 1, cfg, setDevice);
    DeviceChosen(lists, 3, 2, cfg, setDevice);
    calls.clear();

    // Headphones unplugged: channel 2 goes to the default output (0), channel 3 follows HDMI up a row.
    OutputsChanged(lists, {"Speakers", "HDMI"}, setDevice);
    EXPECT_THAT(calls, ElementsAre(std::pair(2, 0), std::pair(3, 2)));
    EXPECT_EQ(deviceNotice(lists.secondary, false), "Default output: \"Headphones\" is not present.");
    EXPECT_EQ(deviceNotice(lists.tertiary, false), "");

    // Choosing on the other channel meanwhile rewrites the file without losing the absent device.
    DeviceChosen(lists, 3, 0, cfg, setDevice);
    const auto bytes = test::readFile(cfg);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Headphones\r\nSpeakers\r\n");

    // Plugged in again: chosen again.
    calls.clear();
    OutputsChanged(lists, {"Speakers", "HDMI", "Headphones"}, setDevice);
    EXPECT_THAT(calls, ElementsAre(std::pair(2, 3), std::pair(3, 1)));
    EXPECT_EQ(lists.secondary.chosen, 2);
    EXPECT_EQ(deviceNotice(lists.secondary, false), "");
    EXPECT_EQ(deviceNotice(lists.secondary, true), "Default output: the chosen output has gone.");
}

} // namespace
