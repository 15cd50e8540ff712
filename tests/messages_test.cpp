// Console messages: centred lines, the banner, fatal errors, and which stream
// each text goes to.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/output.h"
#include "driver/globals.h"
#include "driver/pheader.h"
#include "driver/tab.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "support/run_cli.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;
using testing::read_file;
using testing::run_cli;
using testing::run_in_process;
using testing::TempDir;

// One expected text serves both the direct print_header test and the command-line case that looks
// for the banner in the -n file.
const std::string banner = testing::banner();

// Collects the text in a string instead of a stdio stream. The flush has to come before out is
// returned, so that nothing still held by the stream is missed.
std::string centred(std::string_view s)
{
    std::string out;
    Output stream(nullptr, &out);
    print_center(stream, s);
    stream.flush();
    return out;
}

TEST(PrintCenter, LeadingSpacesByLength)
{
    struct Case {
        std::size_t length;
        std::size_t spaces;
    };
    // The counts follow 40 - (length + 1) / 2 in whole numbers, held at 0. Lengths 21 and 22 both
    // give 40 - 11 = 29, 78 gives 40 - 39 = 1, and from 79 on there is no indent. The 300 row
    // shows that a text longer than a line is written whole.
    const Case cases[] = {
        {0, 40}, {1, 39}, {2, 39}, {21, 29}, {22, 29}, {78, 1}, {79, 0}, {80, 0}, {81, 0}, {300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Distinct characters, so that a cut or reordered text shows.
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        EXPECT_EQ(centred(text), std::string(c.spaces, ' ') + text + "\n");
    }
}

TEST(PrintHeader, Banner)
{
    std::string out;
    Output stream(nullptr, &out);
    print_header(stream);
    stream.flush();
    EXPECT_EQ(out, banner);
}

TEST(EndError, EmptyMessageWritesNothing)
{
    testing::CapturedRun run;
    Program& g = run.g;
    // A plain try block instead of EXPECT_THROW, because the status carried by the exception is
    // checked as well.
    try {
        end_error(g.console, "");
        FAIL() << "end_error returned";
    } catch (const FatalExit& fatal) {
        EXPECT_EQ(fatal.status, -1);
    }
    EXPECT_EQ(run.output(), "");
}

TEST(EndError, EarlierOutputComesFirstOnSharedStandardOutput)
{
    testing::CapturedRun run;
    Program& g = run.g;
    // The trace is put without a flush here, so the expected order holds only if the error does
    // not overtake text still waiting in output_file.
    g.console.output_file->put("MIDI: type 1.\n");
    EXPECT_THROW(end_error(g.console, "Invalid track."), FatalExit);
    EXPECT_EQ(run.output(), "MIDI: type 1.\nERROR: Invalid track.\n");
}

TEST(EndError, MessageIsWrittenAsItStands)
{
    testing::CapturedRun run;
    Program& g = run.g;
    // Used as a printf format, this message would lose one sign of the %% and fetch arguments that
    // nobody passed, so the comparison would fail.
    EXPECT_THROW(end_error(g.console, "100%d %s%%"), FatalExit);
    EXPECT_EQ(run.output(), "ERROR: 100%d %s%%\n");
}

TEST(EndError, RunStatus)
{
    // A usage error ends through end_error("") after the usage text: no ERROR line.
    std::string captured;
    // run_fretscribe returns -1 itself, while the two runs below report 255: a process exit status
    // keeps the low eight bits, and -1 & 0xFF is 255.
    EXPECT_EQ(run_fretscribe({"fretscribe"}, Terminal{nullptr, &captured, nullptr, ""}), -1);
    const auto in_process = run_in_process({});
    EXPECT_EQ(in_process.out, captured);
    EXPECT_EQ(in_process.status, 255);
    EXPECT_EQ(in_process.out.find("ERROR"), std::string::npos);
    // With 0 as its start position, rfind can match at the very beginning and nowhere else, so
    // this asks whether the output starts with the usage text.
    EXPECT_EQ(in_process.out.rfind("Usage:\n", 0), 0U);

    const auto shell = run_cli({});
    EXPECT_EQ(shell.status, 255);
    EXPECT_EQ(shell.out, in_process.out);
}

// A file whose second track chunk has a wrong tag; the first track is empty,
// so the traces before the error are only those of the driver and headers.
midiwriter::Bytes bad_second_track()
{
    File file;
    file.tracks.push_back(Track());
    file.tracks.push_back(Track().tag("MTrX").end_of_track());
    return file.bytes();
}

// The track number is traced before the chunk tag is judged, which is why the text ends with track
// 2 and has no size line for it.
const std::string traces_before_bad_track =
    "MIDI: type 1.\nMIDI: tracks 2.\nMIDI: division 96.\n"
    "MIDI: track 1.\nTrack size '00 00 00 00'.\nMIDI: Track len 0.\nTotal track time: 0.\n"
    "MIDI: track 2.\n";
// The four hex values are the characters M, T, r and X, the tag that bad_second_track gives its
// second chunk.
const std::string bad_track_error = "ERROR: Unknown track header '4d 54 72 58'.  Not MIDI!\n";

struct StreamCase {
    std::string what;
    std::vector<std::string> args; // '@' stands for the test's directory
    // May hold '@' as the arguments do, since the error messages quote the path they were given.
    std::string out;
    int status;
    std::string out_txt; // content of out.txt when the case names it
};

TEST(Messages, WhichStreamGetsWhat)
{
    // The rows with bad.mid differ mainly in -n and -d. Without -n, traces and error share one
    // stream and keep their order; with -n, the traces go to out.txt and the error stays on
    // standard output.
    const std::vector<StreamCase> cases = {
        {"error after a trace on shared output",
         {"-d", "-c", "5", "x.mid"},
         "DEBUG: on.\ntab_line_count: 5\nERROR: Mininum TAB/line count must be >= 10.\n",
         255,
         ""},
        {"error while reading leaves no banner", {"-p", "@bad.mid"}, bad_track_error, 255, ""},
        {"traces then the error on shared output",
         {"-d", "-p", "@bad.mid"},
         "DEBUG: on.\n" + traces_before_bad_track + bad_track_error,
         255,
         ""},
        {"error on standard output, traces in the file",
         {"-n", "@out.txt", "-d", "@bad.mid"},
         bad_track_error,
         255,
         "DEBUG: on.\n" + traces_before_bad_track},
        {"missing MIDI file with -n",
         {"-n", "@out.txt", "@missing.mid"},
         "ERROR: Can't open MIDI file '@missing.mid'.\n\n",
         255,
         ""},
        {"missing MIDI file after -n and -d",
         {"-n", "@out.txt", "-d", "@missing.mid"},
         "ERROR: Can't open MIDI file '@missing.mid'.\n\n",
         255,
         "DEBUG: on.\n"},
        {"a name with percent signs",
         {"-p", "@50%s%d.mid"},
         "ERROR: Can't open MIDI file '@50%s%d.mid'.\n\n",
         255,
         ""},
        {"the banner goes to the -n file", {"-n", "@out.txt", "-p", "@song.mid"}, "", 0, banner},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so an out.txt written by an earlier case cannot be taken
        // for this one's.
        TempDir dir;
        dir.write("bad.mid", bad_second_track());
        File song;
        song.tracks.push_back(Track().note_on(0, 1, 64).note_off(96, 1, 64).end_of_track());
        dir.write("song.mid", song.bytes());

        // Puts the directory in place of each '@'. The search resumes behind the inserted prefix,
        // so an '@' in the directory's own name is not expanded again, which would go on without
        // end.
        const auto place = [&dir](std::string text) {
            const std::string prefix = dir.path("");
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + prefix.size()))
                text.replace(at, 1, prefix);
            return text;
        };
        std::vector<std::string> args;
        for (const auto& a : c.args) args.push_back(place(a));
        const auto result = run_cli(args);
        EXPECT_EQ(result.out, place(c.out));
        EXPECT_EQ(result.status, c.status);
        bool names_out = false;
        // Looks at the arguments as listed in the case, before place() has turned the '@' into a
        // path.
        for (const auto& a : c.args) names_out = names_out || a == "@out.txt";
        if (names_out) {
            EXPECT_EQ(read_file(dir.path("out.txt")), c.out_txt);
        }
    }
}

} // namespace
} // namespace fretscribe
