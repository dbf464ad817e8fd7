// Reading the program's text files: the three line ends, the bounded read and Windows-1252 text.

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/text_case.h"
#include "quenmoor/platform/text_lines.h"

#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace quenmoor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Lets the tests pass string literals wherever the readers take bytes.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(TextLines, SplitsAtCrLfLfAndLoneCr) {
    EXPECT_THAT(splitTextLines(bytes("a\r\nb\nc\rd")), ElementsAre("a", "b", "c", "d"));
    // A line end at the very end does not start one more empty line.
    EXPECT_THAT(splitTextLines(bytes("a\r\n\r\n")), ElementsAre("a", ""));
    // LF followed by CR is two line ends, not one pair, so it gives two empty lines.
    EXPECT_THAT(splitTextLines(bytes("\n\r")), ElementsAre("", ""));
    EXPECT_THAT(splitTextLines({}), IsEmpty());
}

TEST(TextLines, ReadsOnlyTheFileStartAndNothingOfAMissingFile) {
    test::TempFolder folder;
    const auto file = folder.path() / "visuals.txt";
    EXPECT_THAT(readTextLines(file, 100), IsEmpty());
    test::writeFile(file, bytes("1a\r\n2b\r\n3c\r\n"));
    // The limit of 9 bytes ends the read just after "1a\r\n2b\r\n3", so the third line is cut to
    // "3".
    EXPECT_THAT(readTextLines(file, 9), ElementsAre("1a", "2b", "3"));
}

TEST(TextLines, TurnsWindows1252IntoUtf8) {
    // 0x81 stands for no character in Windows-1252, so it becomes U+0081, bytes C2 81.
    EXPECT_EQ(windows1252ToUtf8("Caf\xE9 \x80 \x93x\x94 \x81"), "Café € “x” \xC2\x81");
    test::TempFolder folder;
    const auto file = folder.path() / "harmonics.txt";
    test::writeFile(file, bytes("Ren\xE9\r\n\xBD\r\n"));
    EXPECT_THAT(readTextLines(file, 100, TextEncoding::Windows1252), ElementsAre("René", "½"));
    // Without the encoding argument, bytes pass through unchanged.
    EXPECT_THAT(readTextLines(file, 100), ElementsAre("Ren\xE9", "\xBD"));
}

TEST(TextCase, SortsWithoutRegardToCaseAndKeepsCaseTwinsInAFixedOrder) {
    std::vector<std::string> names{"b voicing", "Take 2", "A voicing",         "take 1",
                                   "a voicing", "TAKE",   "\xC3\x89t\xC3\xA9", "take"};
    sortWithoutCase(names);
    // Names equal but for case keep upper case before lower, and a name starting with a non-ASCII
    // byte sorts after the ASCII ones.
    EXPECT_THAT(names, ElementsAre("A voicing", "a voicing", "b voicing", "TAKE", "take", "take 1", "Take 2",
                                   "\xC3\x89t\xC3\xA9"));
    // Only ASCII letters are lowered; the two-byte É is left as it was.
    EXPECT_EQ(lowercased("Low C, TAKE.2.WAV \xC3\x89"), "low c, take.2.wav \xC3\x89");
}

} // namespace
