// The byte reader: the track's byte budget, the end of the file, push-back,
// and variable-length quantities.

#include <gtest/gtest.h>

#include <cstdio>

#include "midi/rbyte.h"
#include "midi/rvar.h"
#include "support/run_cli.h"
#include "support/trace.h"

namespace fretscribe {
namespace {

using midiwriter::from_hex;

class ByteReaderTest : public ::testing::Test {
protected:
    // Opens a stream over exactly `hex`, with a budget of `budget` bytes.
    ReaderState& open(const std::string& hex, std::int32_t budget)
    {
        bytes = from_hex(hex);
        reader.fp.open_bytes(bytes);
        reader.bytes_to_read = budget;
        return reader;
    }
    testing::TempDir dir;
    midiwriter::Bytes bytes;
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
        const midiwriter::Bytes quantity = from_hex(hex + " 55");
        fresh.fp.open_bytes(quantity);
        fresh.bytes_to_read = 100;
        EXPECT_EQ(read_variable_len(fresh), value);
        EXPECT_EQ(read_byte(fresh), 0x55) << "the quantity must end at its last byte";
    }
}

// A track's events take their quantities straight from the buffer: the
// result, the budget left, the end of the file and the next byte must be what
// the byte-by-byte reader gives, whatever the budget and wherever the file ends.
TEST(EventBytesTest, QuantitiesReadAsByteByByte)
{
    const std::string encodings[] = {"00", "7F",   "81 00", "FF 7F", "81 80 00", "FF FF FF 7F", "90 80 80 80 00",
                                     "81", "FF FF"};
    struct Outcome {
        std::uint32_t value;
        std::int32_t budget_left;
        std::int16_t premature_end;
        std::int16_t next_byte;
        bool operator==(const Outcome&) const = default;
    };
    for (const std::string& hex : encodings) {
        for (const std::string& after : {std::string(" 55 66"), std::string()}) {
            for (std::int32_t budget = 0; budget <= 7; ++budget) {
                SCOPED_TRACE(hex + after + ", budget " + std::to_string(budget));
                const midiwriter::Bytes bytes = from_hex(hex + after);
                const auto outcome = [&](bool by_events) {
                    ReaderState reader;
                    reader.fp.open_bytes(bytes);
                    reader.bytes_to_read = budget;
                    Outcome o{};
                    if (by_events) {
                        EventBytes in(reader);
                        if (!read_short_quantity(in, o.value)) o.value = read_quantity(in);
                        in.settle();
                    } else {
                        o.value = read_variable_len(reader);
                    }
                    o.budget_left = reader.bytes_to_read;
                    o.premature_end = reader.premature_end;
                    reader.bytes_to_read = 1;
                    o.next_byte = read_byte(reader);
                    return o;
                };
                EXPECT_EQ(outcome(true), outcome(false));
            }
        }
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

namespace fretscribe {
namespace {

// The reader fetches the file in blocks of 64 KiB: events that straddle the
// edge of a block, with running status pushing a byte back across it, read as
// any others. The padding text moves the edge through every position of an event.
TEST(BlockEdges, EventsAcrossTheEdgeReadAsAnyOther)
{
    for (std::size_t pad = 0; pad < 6; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        midiwriter::Track track;
        track.running_status(true).text(0, std::string(pad, 'x'));
        testing::Lines events{"MIDI: Text event '" + std::string(pad, 'x') + "'."};
        std::int32_t total = 0;
        for (int i = 0; i < 22000; ++i) {
            // Delta times of one and two bytes, so that events have three and four.
            const std::uint32_t dt = i % 3 == 0 ? 200U : 5U;
            const int note = 40 + i % 50;
            track.note_on(dt, 2, note, 1 + i % 100);
            total += static_cast<std::int32_t>(dt);
            events.push_back("MIDI: NOTE On: chan 2: n=" + std::to_string(note) +
                             ",v=" + std::to_string(1 + i % 100) + ",dt=" + std::to_string(dt) + ".");
            events.push_back("CH = 2.");
        }
        track.end_of_track();
        events.push_back("Track end 0x2f.");
        const midiwriter::File file = testing::single(track);
        ASSERT_GT(file.bytes().size(), std::size_t{1} << 16);
        const testing::CliResult result = testing::run_debug(file);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, testing::full_trace(file, {{events, total}}));
    }
}

} // namespace
} // namespace fretscribe
