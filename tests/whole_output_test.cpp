// A document or track list written to a -n file is there whole or not at
// all: it is written beside the target and takes the target's name at the
// end, so that a failed run leaves no file and no temporary, and a file of
// the target's name stays as it was. The text tab keeps writing as it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "support/songs.h"

namespace fretscribe {
namespace {

namespace fs = std::filesystem;
using midiwriter::Bytes;
using testing::CliResult;
using testing::read_file;
using testing::run_cli;
using testing::TempDir;

std::set<std::string> names_in(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path("."))) names.insert(entry.path().filename().string());
    return names;
}

// A header announcing two tracks, and a B0 whose track ends inside its note off.
Bytes broken_song() { return midiwriter::from_hex("4d546864000000060001000200604d54726b0000000c00901740608017"); }

TEST(WholeOutput, AFailedRunLeavesNoFileAndNoTemporary)
{
    struct Case {
        const char* what;
        std::vector<std::string> options;
        bool broken;
    };
    const Case cases[] = {
        {"strings past the document", {"--tuning=bass5", "--octave=3", "--format=json"}, false},
        {"a score of strings below its octaves", {"--tuning=9,30,40,50", "--format=musicxml"}, false},
        {"a broken file", {"--format=json"}, true},
        {"a broken file's score", {"--format=musicxml"}, true},
        {"a broken file's track list", {"--list-tracks"}, true},
        {"a bad value after -n", {"--format=json", "--grid=5"}, false},
        {"-a with a document", {"--format=json", "-a"}, false},
        {"-n given before --format", {"--format", "json", "-g", "9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string song = dir.write("song.mid", c.broken ? broken_song() : testing::one_note_song());
        const std::string target = dir.path("out.doc");
        std::vector<std::string> args = {"-n", target};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(song);
        const CliResult result = run_cli(args);
        EXPECT_EQ(result.status, 255);
        EXPECT_TRUE(result.out.starts_with("ERROR: ")) << result.out;
        EXPECT_EQ(names_in(dir), std::set<std::string>{"song.mid"});

        // A file of the target's name keeps what it held.
        midiwriter::write_file(target, {'o', 'l', 'd'});
        EXPECT_EQ(run_cli(args).status, 255);
        EXPECT_EQ(read_file(target), "old");
        EXPECT_EQ(names_in(dir), (std::set<std::string>{"out.doc", "song.mid"}));
    }
}

TEST(WholeOutput, ACompleteRunGivesTheTargetItsWholeOutput)
{
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--format=json"}, std::vector<std::string>{"--format=musicxml"},
          std::vector<std::string>{"--list-tracks"}, std::vector<std::string>{"--list-tracks", "--format=json"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        TempDir dir;
        const std::string song = dir.write("song.mid", testing::one_note_song());
        std::vector<std::string> args = options;
        args.push_back(song);
        const CliResult shown = run_cli(args);
        ASSERT_EQ(shown.status, 0);
        // Over an older file too, and beside a file of the temporary's first name, which is not touched.
        midiwriter::write_file(dir.path("out.doc"), {'o', 'l', 'd'});
        midiwriter::write_file(dir.path("out.doc.partial"), {'m', 'i', 'n', 'e'});
        args.insert(args.begin(), {"-n", dir.path("out.doc")});
        const CliResult written = run_cli(args);
        EXPECT_EQ(written.status, 0);
        EXPECT_EQ(written.out, "");
        EXPECT_EQ(read_file(dir.path("out.doc")), shown.out);
        EXPECT_EQ(read_file(dir.path("out.doc.partial")), "mine");
        EXPECT_EQ(names_in(dir), (std::set<std::string>{"out.doc", "out.doc.partial", "song.mid"}));
    }
}

TEST(WholeOutput, ALaterNReplacesAnEarlierOnesDocument)
{
    TempDir dir;
    const std::string song = dir.write("song.mid", testing::one_note_song());
    const CliResult result =
        run_cli({"-n", dir.path("first.json"), "--format=json", "-n", dir.path("second.json"), song});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"second.json", "song.mid"}));
    EXPECT_EQ(read_file(dir.path("second.json")), run_cli({"--format=json", song}).out);
}

TEST(WholeOutput, ATargetTheRunCannotWriteEndsItAsTheTabsDoes)
{
    TempDir dir;
    const std::string song = dir.write("song.mid", testing::one_note_song());
    fs::create_directory(dir.path("folder"));
    const CliResult result = run_cli({"-n", dir.path("folder"), "--format=json", song});
    EXPECT_EQ(result.out, "ERROR: Can't write output midi file to '" + dir.path("folder") + "'.\n");
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(fs::is_empty(dir.path("folder")));
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"folder", "song.mid"}));
}

TEST(WholeOutput, TheTabStillWritesAsItGoes)
{
    // The tracks read before the file ends are printed, then the error.
    TempDir dir;
    const std::string song = dir.write("song.mid", broken_song());
    const CliResult result = run_cli({"-n", dir.path("out.txt"), song});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.out, "ERROR: Invalid track.\n");
    EXPECT_NE(read_file(dir.path("out.txt")).find("Track 1:\n"), std::string::npos);
    // A run that fails before the tab leaves the empty file it opened.
    const CliResult early = run_cli({"-n", dir.path("early.txt"), "-c", "5", song});
    EXPECT_EQ(early.status, 255);
    EXPECT_EQ(read_file(dir.path("early.txt")), "");
}

} // namespace
} // namespace fretscribe
