// One run is a function: a run in this process starts from nothing that an
// earlier run left behind, and gives what the program itself gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;

TEST(RunFunction, ASecondRunSeesNothingOfTheFirst)
{
    testing::TempDir dir;
    File song;
    song.tracks.push_back(Track().name(0, "First").note_on(0, 3, 64).note_on(96, 3, 67).end_of_track());
    const std::string first = dir.write("first.mid", song.bytes());
    // Its first event has no status byte: only a run that starts afresh refuses it.
    File headless;
    headless.tracks.push_back(Track().raw({0x00, 0x3C, 0x40}).end_of_track());
    const std::string second = dir.write("second.mid", headless.bytes());

    const std::vector<std::vector<std::string>> runs{
        {"-d", "-t", "5", "-g", "2", "-c", "12", "-l", "-s", "-h", "-a", first},
        {second},
        {"-a", first},
    };
    for (const auto& args : runs) testing::run_in_process(args);
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        const testing::CliResult in_process = testing::run_in_process(args);
        const testing::CliResult fresh = testing::run_cli(args);
        EXPECT_EQ(in_process.out, fresh.out);
        EXPECT_EQ(in_process.status == 0 ? 0 : 255, fresh.status);
    }
    EXPECT_EQ(testing::run_in_process({second}).out, "ERROR: Unknown note type '0'.\n");
}

// A run on bytes in memory gives what the program gives on the same bytes in
// the named file, and opens no file: the name is only shown.
TEST(RunFunction, BytesInMemoryReadAsTheNamedFile)
{
    File song;
    song.tracks.push_back(Track().name(0, "Song").note_on(0, 3, 64).note_on(96, 3, 67).end_of_track());
    // Longer than one block of the reader, and cut inside its track.
    Track long_track;
    long_track.running_status(true);
    for (int i = 0; i < 25000; ++i) long_track.note_on(5, 1, 40 + i % 50);
    File long_song;
    long_song.tracks.push_back(long_track.end_of_track());
    const midiwriter::Bytes long_bytes = long_song.bytes();
    ASSERT_GT(long_bytes.size(), std::size_t{1} << 16);

    struct Case {
        std::vector<std::string> options;
        midiwriter::Bytes bytes;
    };
    const std::vector<Case> cases{
        {{"-d", "-a"}, song.bytes()},
        {{}, midiwriter::truncated(song.bytes(), 13)},
        {{"-d", "-p"}, midiwriter::truncated(long_bytes, long_bytes.size() - 3)},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(dir.write("song.mid", c.bytes));
        SCOPED_TRACE(args.front() + ", " + std::to_string(c.bytes.size()) + " bytes");
        const testing::CliResult from_file = testing::run_cli(args);
        std::filesystem::remove(args.back());
        const testing::CliResult from_memory = testing::run_on_bytes(args, c.bytes);
        EXPECT_EQ(from_memory.out, from_file.out);
        EXPECT_EQ(from_memory.status == 0 ? 0 : 255, from_file.status);
    }
}

} // namespace
} // namespace fretscribe
