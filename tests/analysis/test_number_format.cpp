/*
 * Checks FormatNumber against pattern strings and NumberText against plain numbers by comparing
 * the texts exactly. In a pattern, '0' forces a digit and '#' writes one only when it is needed. A
 * ';' separates a positive section from a negative one, a backslash or double quotes make
 * characters literal, and '%' scales the value by 100 before rounding. NumberText takes no pattern
 * and writes a short plain decimal.
 */
#include "quenmoor/analysis/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quenmoor {
namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatNumber, GivesTheTextsOfEveryPatternInUse) {
    // Ties round half to even on the scaled value, so 2.5 with "0" gives 2 and 3.5 gives 4.
    // Leading '#' write no zero before the point, so 0.5 with "##.000M" reads ".500M". In a
    // one-section pattern such as "-##0.0%" the '-' is literal text, so 0.25 still reads "-25.0%".
    const FormatCase cases[] = {
        // The chart's patterns.
        {1234, "+0;-0", "+1234"},
        {-56, "+0;-0", "-56"},
        {0, "+0;-0", "+0"},
        {66846720, "+0;-0", "+66846720"},
        {0.1234, "+##0.0%;-##0.0%", "+12.3%"},
        {-0.5, "+##0.0%;-##0.0%", "-50.0%"},
        {0, "+##0.0%;-##0.0%", "+0.0%"},
        {1, "+##0.0%;-##0.0%", "+100.0%"},
        {0.003, "+##0.0%;-##0.0%", "+0.3%"},
        {0.25, "-##0.0%", "-25.0%"},
        {0.75, "+##0.0%", "+75.0%"},
        {1.5, "+0.00\\x;-0.00\\x", "+1.50x"},
        {-0.25, "+0.00\\x;-0.00\\x", "-0.25x"},
        {3.4567, "##.000M", "3.457M"},
        {0.5, "##.000M", ".500M"},
        {0.123, "##.000M", ".123M"},
        {66.84672, "##.000M", "66.847M"},
        {0, "##.000M", ".000M"},
        {0.453, "#.0%\\I", "45.3%I"},
        {0.004, "#.0%\\I", ".4%I"},
        {1, "#.0%\\R", "100.0%R"},
        // The other windows' patterns.
        {0, "0.000", "0.000"},
        {2, "0.000", "2.000"},
        {32768, "0.000", "32768.000"},
        {-1.5, "0.000", "-1.500"},
        {0.35, "0.00", "0.35"},
        {0.9765625, "0.000000", "0.976562"}, // an exact tie goes to the even digit
        {0.0000015, "0.000000", "0.000002"}, // just above the tie in binary
        {440, "0.000000", "440.000000"},
        {0.25, "###.000", ".250"},
        {41.3724, "###.000", "41.372"},
        {1234.5678, "###.000", "1234.568"},
        {-0.25, "###.000", "-.250"},
        {37.4, "0", "37"},
        {2.5, "0", "2"},
        {3.5, "0", "4"},
        {-17.6, "0", "-18"},
        {45, "0°", "45°"},
        {-134.6, "0°", "-135°"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.pattern << " with " << c.value;
}

TEST(FormatNumber, NeverWritesANegativeZero) {
    // A negative value that rounds to zero reads as zero does, in one- and two-section patterns.
    EXPECT_EQ(FormatNumber(-0.0001, "0.000"), "0.000");
    EXPECT_EQ(FormatNumber(-0.0, "0.000"), "0.000");
    EXPECT_EQ(FormatNumber(-0.0000004, "0.000000"), "0.000000");
    EXPECT_EQ(FormatNumber(-0.4, "0"), "0");
    // The section follows the rounded value and not the raw one. -0.4 rounds to 0 and is written
    // by the positive section as "+0", while -0.6 rounds to -1 and takes the negative section.
    EXPECT_EQ(FormatNumber(-0.4, "+0;-0"), "+0");
    EXPECT_EQ(FormatNumber(-0.0, "+0;-0"), "+0");
    EXPECT_EQ(FormatNumber(-0.00001, "+##0.0%;-##0.0%"), "+0.0%");
    EXPECT_EQ(FormatNumber(-0.001, "+0.00\\x;-0.00\\x"), "+0.00x");
    // Just beyond the rounding the sign shows.
    EXPECT_EQ(FormatNumber(-0.0006, "+##0.0%;-##0.0%"), "-0.1%");
    EXPECT_EQ(FormatNumber(-0.6, "+0;-0"), "-1");
}

TEST(FormatNumber, ReadsGeneralPatternFeatures) {
    EXPECT_EQ(FormatNumber(7, "00.0"), "07.0");
    EXPECT_EQ(FormatNumber(7.25, "0.0#"), "7.25");
    EXPECT_EQ(FormatNumber(7.2, "0.0#"), "7.2");
    EXPECT_EQ(FormatNumber(7, "0.##"), "7");
    EXPECT_EQ(FormatNumber(0.5, ".00"), ".50");
    EXPECT_EQ(FormatNumber(12.5, ".00"), "12.50");
    // Escaped characters lose their meaning. \# and \; are written as text, so this pattern has a
    // single section, and \0 is a literal zero next to the real placeholder.
    EXPECT_EQ(FormatNumber(3, "\\#0\\;\\0"), "#3;0");
    EXPECT_EQ(FormatNumber(3, "0\" Hz\""), "3 Hz");
    EXPECT_EQ(FormatNumber(5, "abc"), "abc");
    EXPECT_EQ(FormatNumber(0, "#"), "");
    // Percent multiplies in double precision before rounding.
    EXPECT_EQ(FormatNumber(0.0005, "0.0%"), "0.1%"); // 0.0005 * 100 is just above 0.05
    // 0.125 × 100 is exactly 12.5, a tie, so it rounds to the even 12.
    EXPECT_EQ(FormatNumber(0.125, "0%"), "12%");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "0.000"), "NaN");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "+0;-0"), "-Inf");
}

TEST(NumberText, WritesThePlainTextOfANumber) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, ".5"},
        {-0.5, "-.5"},
        {1, "1"},
        {-3, "-3"},
        {1953, "1953"},
        {2.499, "2.499"},
        {0.9765625, ".9765625"},
        {12.25, "12.25"},
        {0.1, ".1"},
        {0.1 + 0.2, ".3"}, // 15 significant digits hide the binary error
        {1.0 / 3, ".333333333333333"},
        {2.0 / 3, ".666666666666667"},
        {123456789012345678.0, "123456789012346000"},
        {1e20, "100000000000000000000"},
        {1.5e-7, ".00000015"},
        {-2.5e-10, "-.00000000025"},
        {999999999999999.5, "1000000000000000"}, // rounds up a digit
        {0.00012345678901234567, ".000123456789012346"},
    };
    // NumberText keeps at most 15 significant digits, drops the zero before the point and never
    // uses an exponent. 999999999999999.5 rounds at the fifteenth digit to 1e15 and is written out
    // in full as "1000000000000000". 123456789012345678 keeps "123456789012346" and pads the rest
    // with zeros.
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

} // namespace
} // namespace quenmoor
