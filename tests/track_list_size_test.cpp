// The track list's own size bound, as the manual states it: at most 512
// bytes for each track and 512 more, and 6 for each byte of the file and of
// its name (a byte of a name is at most a JSON escape). A track takes 8
// bytes of the file at least, so the list is at most 512 * (1 + bytes / 8)
// + 6 * bytes of a file of `bytes`, as the fuzz target holds it.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::CliResult;

std::size_t list_bound(std::size_t tracks, std::size_t file_bytes, const std::string& name)
{
    return 512 * (1 + tracks) + 6 * (file_bytes + name.size());
}

std::size_t fuzz_target_bound(std::size_t file_bytes) { return 512 * (1 + file_bytes / 8) + 6 * file_bytes; }

void expect_within_bounds(const Bytes& midi, std::size_t tracks, const std::string& name)
{
    const std::vector<std::vector<std::string>> runs = {{"--list-tracks", name},
                                                        {"--list-tracks", "--format=json", name},
                                                        {"--list-tracks", "--auto", "--capo=12", name}};
    for (const std::vector<std::string>& options : runs) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const CliResult result = testing::run_on_bytes(options, midi);
        ASSERT_EQ(result.status, 0) << result.out.substr(0, 300);
        EXPECT_LE(result.out.size(), list_bound(tracks, midi.size(), name));
        EXPECT_LE(result.out.size(), fuzz_target_bound(midi.size()));
    }
}

TEST(TrackListSize, EmptyTracksOfEightBytes)
{
    // 139 tracks of nothing but their header: 1,126 bytes, about 159 bytes of
    // JSON each, past a document's bound.
    for (const std::size_t tracks : {std::size_t{1}, std::size_t{139}, std::size_t{2000}}) {
        SCOPED_TRACE(tracks);
        File file;
        file.tracks.assign(tracks, Track{});
        const Bytes midi = file.bytes();
        ASSERT_EQ(midi.size(), 14 + 8 * tracks);
        expect_within_bounds(midi, tracks, "song.mid");
    }
}

TEST(TrackListSize, TracksWithEveryCellAtItsWidest)
{
    // Each program's name, notes on all 16 channels, the lowest and highest
    // notes' widest names, numbers above 127, a name of control bytes (each a
    // six-byte escape) and a file name of them too.
    File file;
    for (int program = 0; program < 128; ++program) {
        Track track;
        track.name(0, std::string(40, '\x01')).program(0, 1 + program % 16, program);
        for (int channel = 1; channel <= 16; ++channel) track.note_on(0, channel, 1).note_on(0, channel, 127);
        track.raw({0x00, 0x90, 0xFF, 0x40});
        file.tracks.push_back(track.end_of_track());
    }
    expect_within_bounds(file.bytes(), 128, std::string(100, '"') + ".mid");
}

} // namespace
} // namespace fretscribe
