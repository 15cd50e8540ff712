// Inputs a user or a script can hand the program that are not MIDI files, or
// never end, and outputs that cannot be written: each gives its message and
// exit status, without a crash or a hang.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/expected.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;
using testing::CliResult;
using testing::run_cli;
using testing::TempDir;

// Runs a bash script; $FRETSCRIBE names the program. Every command it runs
// is bounded by `timeout`, so a hang fails the test instead of stalling it.
CliResult run_shell(const std::string& script)
{
    const std::string command = "FRETSCRIBE='" FRETSCRIBE_EXE "' bash -o pipefail -c '" + script + "'";
    CliResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen");
    std::array<char, 4096> chunk{};
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
        result.out.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

File one_track_song(int notes)
{
    Track track;
    track.name(0, "Song");
    for (int i = 0; i < notes; ++i) track.note_on(96, 1, 60 + i % 12).note_on(96, 1, 60 + i % 12, 0);
    File file;
    file.tracks.push_back(track.end_of_track());
    return file;
}

TEST(HostileInput, PathsThatAreNotMidiFiles)
{
    TempDir dir;
    const std::string empty = dir.write("empty.mid", {});
    const std::string folder = dir.path("folder");
    std::filesystem::create_directory(folder);
    const std::string missing = dir.path("missing.mid");

    struct Case {
        std::string path;
        std::string out;
    };
    const Case cases[] = {
        {missing, "ERROR: Can't open MIDI file '" + missing + "'.\n\n"},
        {empty, "ERROR: Can't read MIDI file header from '" + empty + "'.\n"},
        {folder, "ERROR: Can't read MIDI file header from '" + folder + "'.\n"},
        {"/dev/null", "ERROR: Can't read MIDI file header from '/dev/null'.\n"},
        {"/dev/zero", "ERROR: Unknown header '00 00 00 00'.  Not MIDI!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const CliResult result = run_cli({c.path});
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, 255);
    }
}

TEST(HostileInput, UnreadableFile)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string locked = dir.write("locked.mid", one_track_song(1).bytes());
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const CliResult result = run_cli({locked});
    EXPECT_EQ(result.out, "ERROR: Can't open MIDI file '" + locked + "'.\n\n");
    EXPECT_EQ(result.status, 255);
}

TEST(HostileInput, EndlessBytesAfterTheTracksAreNeverRead)
{
    TempDir dir;
    const std::string song = dir.write("song.mid", one_track_song(4).bytes());
    const CliResult expected = run_cli({song});
    ASSERT_EQ(expected.status, 0);

    // cat is ended by the closed pipe; the program's own status is the one that counts.
    const CliResult piped =
        run_shell("cat " + song + " /dev/zero | timeout 20 \"$FRETSCRIBE\" /dev/stdin; exit ${PIPESTATUS[1]}");
    EXPECT_EQ(piped.out, expected.out);
    EXPECT_EQ(piped.status, 0);

    // Under -o the zeros would be track headers: the header's count still ends the run.
    const CliResult overridden =
        run_shell("cat " + song + " /dev/zero | timeout 20 \"$FRETSCRIBE\" -o /dev/stdin; exit ${PIPESTATUS[1]}");
    EXPECT_EQ(overridden.out, expected.out);
    EXPECT_EQ(overridden.status, 0);
}

TEST(HostileInput, OutputThatCannotBeWrittenIsAFailure)
{
    TempDir dir;
    const std::string song = dir.write("song.mid", one_track_song(4).bytes());

    const CliResult to_full_file = run_cli({"-n", "/dev/full", song});
    EXPECT_EQ(to_full_file.out, "ERROR: Can't write output.\n");
    EXPECT_EQ(to_full_file.status, 255);

    // Nothing can be said on a full standard output, but the status tells.
    const CliResult to_full_stdout = run_shell("timeout 20 \"$FRETSCRIBE\" " + song + " > /dev/full");
    EXPECT_EQ(to_full_stdout.status, 255);

    // With -w the block is written out before the pause, and the failure ends the run there.
    const CliResult waiting = run_cli({"-w", "-n", "/dev/full", song}, "\n\n");
    EXPECT_EQ(waiting.out, "ERROR: Can't write output.\n");
    EXPECT_EQ(waiting.status, 255);
}

TEST(HostileInput, AnEarlierErrorKeepsItsOwnMessage)
{
    // Two tracks announced, the file cut inside the first note after its delta
    // time: the stored track is printed (into a full disk), then the missing
    // one ends the run.
    const midiwriter::Bytes cut = midiwriter::truncated(
        [] {
            File file = one_track_song(4);
            file.track_count = 2;
            return file.bytes();
        }(),
        32);
    TempDir dir;
    const std::string song = dir.write("cut.mid", cut);
    const CliResult result = run_cli({"-n", "/dev/full", song});
    EXPECT_EQ(result.out, "ERROR: Invalid track.\n");
    EXPECT_EQ(result.status, 255);
}

TEST(HostileInput, ClosedPipeEndsQuietly)
{
    TempDir dir;
    const std::string song = dir.write("long.mid", one_track_song(20000).bytes());
    const std::string banner_lines = testing::banner();
    const std::string status_file = dir.path("status");

    const CliResult result =
        run_shell("{ timeout 20 \"$FRETSCRIBE\" " + song + " 2>&1; echo $? > " + status_file + "; } | head -n 3");
    EXPECT_EQ(result.out, banner_lines);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(testing::read_file(status_file), "141\n") << "ended by the signal, as a filter is";

    // Also when the caller left the signal ignored: no message, the same end.
    const CliResult ignoring = run_shell("{ trap \"\" PIPE; timeout 20 \"$FRETSCRIBE\" " + song +
                                         " 2>&1; echo $? > " + status_file + "; } | head -n 3");
    EXPECT_EQ(ignoring.out, banner_lines);
    EXPECT_EQ(testing::read_file(status_file), "141\n");
}

} // namespace
} // namespace fretscribe
