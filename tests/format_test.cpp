// The printf-style texts of messages and traces: each conversion, padding,
// literal percent signs, and calls with fewer or more arguments than the text
// has conversions.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "driver/output.h"

namespace fretscribe {
namespace {

TEST(FormatText, Conversions)
{
    EXPECT_EQ(format_text<"no conversion at all\n">(), "no conversion at all\n");
    EXPECT_EQ(format_text<"chan %d: n=%d,v=%d,dt=%ld.">(1, 60, -3, std::int64_t{1} << 40),
              "chan 1: n=60,v=-3,dt=1099511627776.");
    EXPECT_EQ(format_text<"%d %d %d">(std::int16_t{-32768}, std::numeric_limits<std::uint32_t>::max(), true),
              "-32768 4294967295 1");
    EXPECT_EQ(format_text<"%x,%x">(std::uint16_t{0xBEEF}, 0), "beef,0");
    EXPECT_EQ(format_text<"'%02x %02x %02x'">(0x4D, 7, 0x100), "'4d 07 100'");
    EXPECT_EQ(format_text<"[%c]">(0x141), "[A]");
    EXPECT_EQ(format_text<"[%3s][%3s][%3s]">("C", "C#7", "Cm#7"), "[  C][C#7][Cm#7]");
    EXPECT_EQ(format_text<"%s and %d">(std::string("text"), "text for a number"), "text and text for a number");
    EXPECT_EQ(format_text<"100%% of %d%%">(5), "100% of 5%");
}

TEST(FormatText, ArgumentsAndConversionsThatDoNotPair)
{
    // A conversion without its argument shows as an empty field, padded to its width.
    EXPECT_EQ(format_text<"a=%d b=%d.">(1), "a=1 b=.");
    EXPECT_EQ(format_text<"[%3s][%02x]">(), "[   ][00]");
    // Arguments past the last conversion are not shown.
    EXPECT_EQ(format_text<"only %d.">(1, 2, "three"), "only 1.");
}

TEST(FormatText, LinesGoOutInOrderAcrossBlocks)
{
    std::string captured;
    std::string expected;
    {
        Output out(nullptr, &captured);
        for (int i = 0; i < 20000; ++i) {
            out.format<"line %d of %s\n">(i, "many");
            expected += "line " + std::to_string(i) + " of many\n";
        }
        out.flush();
    }
    EXPECT_EQ(captured, expected);
}

} // namespace
} // namespace fretscribe
