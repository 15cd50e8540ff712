// The input stream reads bytes in memory exactly as it reads the same bytes
// from a file: the same blocks, the same push-back and the same end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midi/input_stream.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

constexpr std::size_t block = std::size_t{1} << 16;

// One step of a reading, as a reader of the stream takes it.
struct Step {
    enum Kind { get, unget, record, advance_all } kind;
    std::size_t count = 1; // gets, or the record's length
};

// What the stream answered to every step: each byte or end, each record and
// whether it was whole, and the bytes buffered after every step.
std::vector<std::int64_t> read_through(InputStream& in, const std::vector<Step>& steps)
{
    std::vector<std::int64_t> seen;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::get:
            for (std::size_t i = 0; i < step.count; ++i) {
                seen.push_back(in.get());
                seen.push_back(static_cast<std::int64_t>(in.buffered_count()));
            }
            break;
        case Step::unget: in.unget(); break;
        case Step::record: {
            std::vector<std::uint8_t> record(step.count, 0xEE);
            seen.push_back(in.read_record(record.data(), record.size()) ? 1 : 0);
            seen.insert(seen.end(), record.begin(), record.end());
            break;
        }
        case Step::advance_all: {
            // What a reader taking bytes straight from the buffer sees there.
            const std::uint8_t* bytes = in.buffered_bytes();
            const std::size_t count = in.buffered_count();
            if (count > 0) {
                seen.push_back(bytes[0]);
                seen.push_back(bytes[count - 1]);
            }
            in.advance(count);
            break;
        }
        }
        seen.push_back(static_cast<std::int64_t>(in.buffered_count()));
    }
    return seen;
}

TEST(InputStream, BytesInMemoryReadAsTheSameFile)
{
    // Each byte tells its block apart from the others', so that a block served
    // twice or skipped shows.
    const auto bytes_of = [](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / block * 31);
        return bytes;
    };
    const std::vector<std::size_t> sizes{0, 1, block - 1, block, block + 1, 3 * block + 123};
    using K = Step::Kind;
    const std::vector<std::pair<std::string, std::vector<Step>>> readings{
        {"every byte, then the end twice", {{K::get, 3 * block + 126}}},
        {"push-back after the end", {{K::get, 3 * block + 124}, {K::unget}, {K::get, 2}}},
        {"push-back at the edges of a block",
         {{K::get, block - 1},
          {K::unget},
          {K::get, 2},
          {K::unget},
          {K::unget},
          {K::get, 2},
          {K::unget},
          {K::get, block},
          {K::unget},
          {K::get, 1}}},
        {"push-back before any read", {{K::unget}, {K::get, 2}}},
        {"records across an edge",
         {{K::record, block - 5}, {K::record, 12}, {K::unget}, {K::record, 2 * block}, {K::record, 4}}},
        {"buffer taken whole, then the next block",
         {{K::advance_all},
          {K::get, 1},
          {K::advance_all},
          {K::unget},
          {K::get, 1},
          {K::advance_all},
          {K::get, 1},
          {K::advance_all},
          {K::get, 1},
          {K::advance_all},
          {K::get, 2}}},
    };

    testing::TempDir dir;
    for (const std::size_t size : sizes) {
        const std::vector<std::uint8_t> bytes = bytes_of(size);
        const std::string path = dir.write("bytes.bin", bytes);
        for (const auto& [name, steps] : readings) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + name);
            InputStream from_file;
            ASSERT_TRUE(from_file.open(path));
            InputStream from_memory;
            from_memory.open_bytes(bytes);
            EXPECT_EQ(read_through(from_memory, steps), read_through(from_file, steps));
        }
        // And what both read is the bytes themselves.
        InputStream in;
        in.open_bytes(bytes);
        std::vector<std::uint8_t> read;
        for (std::int16_t byte; (byte = in.get()) >= 0;) read.push_back(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(read, bytes);
    }
}

TEST(InputStream, ClosingLeavesNothingToRead)
{
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    InputStream in;
    in.open_bytes(bytes);
    EXPECT_EQ(in.get(), 1);
    in.close();
    EXPECT_EQ(in.buffered_count(), 0U);
    EXPECT_EQ(in.get(), -1);
    in.open_bytes(bytes);
    EXPECT_EQ(in.get(), 1) << "opening again reads from the start";
}

} // namespace
} // namespace fretscribe
