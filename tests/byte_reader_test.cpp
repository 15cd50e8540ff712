// The byte reader: the track's byte budget, the end of the file, push-back,
// and variable-length quantities.

#include <gtest/gtest.h>

#include <cstdio>

#include "midi/rbyte.h"
#include "midi/rvar.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::from_hex;

class ByteReaderTest : public ::testing::Test {
protected:
    // Opens a file holding exactly `hex`, with a budget of `budget` bytes.
    ReaderState& open(const std::string& hex, std::int32_t budget)
    {
        EXPECT_TRUE(reader.fp.open(dir.write("bytes.bin", from_hex(hex))));
        reader.bytes_to_read = budget;
        return reader;
    }
    testing::TempDir dir;
    ReaderState reader;
};

TEST_F(ByteReaderTest, SpentBudgetReadsNothing)
{
    open("11 22", 0);
    EXPECT_EQ(read_byte(reader), -1);
    EXPECT_EQ(reader.bytes_to_read, 0);
    EXPECT_EQ(reader.premature_end, 0);
    reader.bytes_to_read = 1;
    EXPECT_EQ(read_byte(reader), 0x11) << "the stream must not have moved";
}

TEST_F(ByteReaderTest, BudgetOfThreeWithFiveBytesLeft)
{
    open("01 02 03 04 05", 3);
    EXPECT_EQ(read_byte(reader), 1);
    EXPECT_EQ(read_byte(reader), 2);
    EXPECT_EQ(read_byte(reader), 3);
    EXPECT_EQ(read_byte(reader), -1);
    EXPECT_EQ(reader.premature_end, 0);
}

TEST_F(ByteReaderTest, EndOfFileSetsPrematureEndAndCountsTheFailedRead)
{
    open("01 02", 5);
    EXPECT_EQ(read_byte(reader), 1);
    EXPECT_EQ(read_byte(reader), 2);
    EXPECT_EQ(read_byte(reader), -1);
    EXPECT_EQ(reader.premature_end, 1);
    EXPECT_EQ(reader.bytes_to_read, 2);
}

TEST_F(ByteReaderTest, EndOfFileOnceMetStays)
{
    // A long event cut by the end of the file asks for thousands of missing
    // bytes; none of them may go back to the file, even if it has grown since.
    const std::string path = dir.write("growing.bin", from_hex("01"));
    ASSERT_TRUE(reader.fp.open(path));
    reader.bytes_to_read = 10;
    EXPECT_EQ(read_byte(reader), 1);
    EXPECT_EQ(read_byte(reader), -1);
    std::FILE* appender = std::fopen(path.c_str(), "ab");
    ASSERT_NE(appender, nullptr);
    std::fputc(0x22, appender);
    std::fclose(appender);
    EXPECT_EQ(read_byte(reader), -1);
    EXPECT_EQ(reader.bytes_to_read, 7);
}

TEST_F(ByteReaderTest, PushedBackByteIsReadAgainAndCountedOnce)
{
    open("3C 40", 2);
    EXPECT_EQ(read_byte(reader), 0x3C);
    unread_byte(reader);
    EXPECT_EQ(reader.bytes_to_read, 2);
    EXPECT_EQ(read_byte(reader), 0x3C);
    EXPECT_EQ(read_byte(reader), 0x40);
    EXPECT_EQ(reader.bytes_to_read, 0);
}

TEST_F(ByteReaderTest, VariableLengthQuantities)
{
    const std::vector<std::pair<std::string, std::uint32_t>> cases{
        {"00", 0},
        {"40", 64},
        {"7F", 127},
        {"81 00", 128},
        {"C0 00", 8192},
        {"FF 7F", 16383},
        {"81 80 00", 16384},
        {"FF FF 7F", 2097151},
        {"81 80 80 00", 2097152},
        {"FF FF FF 7F", 268435455},
        {"81 80 80 80 00", 268435456},
        {"90 80 80 80 00", 0}, // the top bits fall off a 32-bit value
    };
    for (const auto& [hex, value] : cases) {
        SCOPED_TRACE(hex);
        ReaderState fresh;
        ASSERT_TRUE(fresh.fp.open(dir.write("vlq.bin", from_hex(hex + " 55"))));
        fresh.bytes_to_read = 100;
        EXPECT_EQ(read_variable_len(fresh), value);
        EXPECT_EQ(read_byte(fresh), 0x55) << "the quantity must end at its last byte";
    }
}

TEST_F(ByteReaderTest, QuantityCutByEndOfFile)
{
    open("81", 10);
    read_variable_len(reader);
    EXPECT_EQ(reader.premature_end, 1);
    const std::int32_t left = reader.bytes_to_read;
    EXPECT_EQ(read_variable_len(reader), 0U) << "after the end nothing more is read";
    EXPECT_EQ(reader.bytes_to_read, left);
}

TEST_F(ByteReaderTest, QuantityRunningPastTheBudgetEnds)
{
    // The budget ends on a byte that announces another: the quantity stops there
    // instead of asking for bytes that never come.
    open("81 81 00", 2);
    EXPECT_EQ(read_variable_len(reader), ((1U << 7 | 1U) << 7) | 0x7FU);
    EXPECT_EQ(reader.premature_end, 0);
    EXPECT_EQ(reader.bytes_to_read, 0);
}

} // namespace
} // namespace fretscribe
