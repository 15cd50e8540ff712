// The printf-style texts of messages and traces: each conversion with its
// own width, padding, and literal percent signs.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"

namespace fretscribe {
namespace {

TEST(FormatText, Conversions)
{
    EXPECT_EQ(format_text<"no conversion at all\n">(), "no conversion at all\n");
    EXPECT_EQ(format_text<"chan %d: n=%d,v=%d,dt=%ld.">(1, 60, -3, 4000000000U), "chan 1: n=60,v=-3,dt=-294967296.");
    EXPECT_EQ(format_text<"'%02x %02x %02x'">(0x4D, 7, 0x100), "'4d 07 100'");
    EXPECT_EQ(format_text<"[%3s][%3s][%3s]">("C", "C#7", "Cm#7"), "[  C][C#7][Cm#7]");
    EXPECT_EQ(format_text<"%s and %s">(std::string("text"), std::string_view("view")), "text and view");
    EXPECT_EQ(format_text<"100%% of %d%%">(5), "100% of 5%");
}

// %d and %ld show 32 bits with their sign, %x 16 bits without, %c the low 8
// bits: a wider value wraps around to the conversion's width.
TEST(FormatText, EachConversionHasItsOwnWidth)
{
    struct Case {
        const char* what;
        std::string text, expected;
    };
    const Case cases[] = {
        {"%d of a 16-bit value", format_text<"%d">(std::int16_t{-32768}), "-32768"},
        {"%d of a 32-bit value", format_text<"%d">(std::int32_t{70000}), "70000"},
        {"%d of the largest 32-bit unsigned value", format_text<"%d">(std::numeric_limits<std::uint32_t>::max()),
         "-1"},
        {"%d of a 64-bit value", format_text<"%d">(std::int64_t{1} << 32 | 5), "5"},
        {"%d of a truth value", format_text<"%d">(true), "1"},
        {"%ld of a sign-extended header value", format_text<"%ld">(0xFFFF8000U), "-32768"},
        {"%x of a negative value", format_text<"%x">(std::int16_t{-1}), "ffff"},
        {"%x past 16 bits", format_text<"%x">(0x12345), "2345"},
        {"%x of a byte", format_text<"%x">(std::uint8_t{0xBE}), "be"},
        {"%c of a wide value", format_text<"[%c]">(0x141), "[A]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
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

// The documents' own decimal writers against the standard one, at each
// number of digits and at both ends of the range.
TEST(Decimal, WritesWhatToCharsWrites)
{
    std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10) {
        for (const std::int64_t near : {power - 1, power, power + 1, 2 * power + 7}) {
            values.push_back(near);
            values.push_back(-near);
        }
    }
    for (const std::int64_t value : values) {
        std::array<char, 24> expected{};
        std::array<char, 24> written{};
        char* expected_end = std::to_chars(expected.data(), expected.data() + expected.size(), value).ptr;
        char* written_end = write_signed_decimal(written.data(), value);
        EXPECT_EQ(std::string(written.data(), written_end), std::string(expected.data(), expected_end));
        if (value < 0) continue;
        const auto unsigned_value = static_cast<std::uint64_t>(value) * 2 + 1; // past the signed range too
        expected_end = std::to_chars(expected.data(), expected.data() + expected.size(), unsigned_value).ptr;
        written_end = write_decimal(written.data(), unsigned_value);
        EXPECT_EQ(std::string(written.data(), written_end), std::string(expected.data(), expected_end));
    }
}

// A cursor writes what the output's own calls write, across block ends and
// with pieces longer than a block, and the output goes on after it.
TEST(OutputCursor, WritesWhatTheOutputWrites)
{
    const std::string long_piece(100000, 'x');
    std::string direct;
    std::string through_cursor;
    {
        Output plain(nullptr, &direct);
        Output cursored(nullptr, &through_cursor);
        for (int i = 0; i < 30000; ++i) {
            const std::string_view piece = i % 10000 == 0 ? std::string_view(long_piece) : "<note>";
            plain.put(piece);
            plain.put_decimal(std::int64_t{-i});
            plain.put('\n');
            {
                OutputCursor cursor(cursored);
                cursor.put(piece);
                cursor.put_decimal(std::int64_t{-i});
                cursor.put('\n');
            }
            plain.put_decimal(std::uint64_t{18446744073709551615U});
            cursored.put_decimal(std::uint64_t{18446744073709551615U});
        }
        plain.flush();
        cursored.flush();
    }
    EXPECT_EQ(through_cursor.size(), direct.size());
    EXPECT_TRUE(through_cursor == direct);
}

} // namespace
} // namespace fretscribe
