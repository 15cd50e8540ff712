// One run is a function: a run in this process starts from nothing that an
// earlier run left behind, and gives what the program itself gives.

#include <gtest/gtest.h>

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

} // namespace
} // namespace fretscribe
