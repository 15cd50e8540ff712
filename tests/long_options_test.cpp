// The options written as words: their two forms, where they stand on the
// command line, their values and errors, and what each does to a whole run.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/globals.h"
#include "driver/goptions.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/songs.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::CliResult;
using testing::one_note_song;
using testing::run_in_process;
using testing::run_on_bytes;

// Checks the long options by two routes. Where the printed result matters, a test runs the command
// line through run_in_process, run_on_bytes or run_cli and compares the captured output and status
// with text put together from the constants here and bad(). Where only the parse matters, parsed()
// stops after get_options and the test reads the settings or the string vectors. Tests share
// nothing but constants: each makes its own temporary directory, MIDI bytes or CapturedRun, so
// their order does not matter.
const std::string banner = testing::banner();
const std::string debug_on = "DEBUG: on.\n";
// Follows the build's FRETSCRIBE_VERSION, so the in-process cases survive a version change.
// HelpAndVersionEndTheProgramWithSuccess spells the number out instead and must be edited when it
// changes.
const std::string version = "fretscribe " FRETSCRIBE_VERSION "\n";
// Compared character for character as the tail of the --help output, so a new option, a reworded
// line or a changed column of spaces in the program has to be copied here. The leading blank line
// separates it from the usage text it follows.
const std::string long_options =
    "\nLong options:\n\n"
    "--help              Print this text and stop\n"
    "--version           Print the program's version and stop\n"
    "--auto              Choose for each track as a player would: tuning, octave, fingering; drums out\n"
    "--fingering=<way>   Place notes: nearest (the default) or playable\n"
    "--no-drums          Leave out the notes of MIDI channel 10\n"
    "--tracks=<list>     Print only the tracks listed, e.g. 2,4-6 or guitar,bass\n"
    "--tuning=<list>     Four to eight open strings, lowest first, e.g. E4,A4,D5,G5,B5,E6, or a name\n"
    "--format=<kind>     Write text (the default), musicxml, json or gp5\n"
    "--grid=<list>       Note values a document's rhythm is rounded to: 16,8t unless given\n"
    "--staves=<which>    A score's staves: both (notation over tab, the default), tab or notation\n"
    "--octave=<n>        Move the notes by n octaves, -3 to 3, or auto: each track's best fit\n"
    "--list-tracks       List the tracks (name, instrument, notes, octave, tuning), not the tab\n"
    "--chord-window=<n>  Join onsets up to n ticks after a chord's first into one column, or auto\n"
    "--capo=<n>          A capo at fret n, 0 to 12: the tab counts frets from it\n"
    "--string-channels=<first> Each string on its own MIDI channel, string 1 (the highest) on channel first\n"
    "--out-dir=<dir>     Convert every file and folder named, each to dir/name.ext\n"
    "--jobs=<n>          With --out-dir: convert n files at once (one a core unless given)\n";

// The option is given without its dashes and the reason without its full stop, since both are
// added here. bad("tracks", "0", "tracks are numbered from 1") gives "ERROR: Bad value '0' for
// --tracks: tracks are numbered from 1." and a newline. The value is the whole argument as typed,
// even when the reason is about one piece of a list.
std::string bad(const std::string& option, const std::string& value, const std::string& why)
{
    return "ERROR: Bad value '" + value + "' for --" + option + ": " + why + ".\n";
}

// One command line with the complete output and status it must give. Because out is compared
// whole, a case also proves that nothing else was printed before or after.
struct RunCase {
    std::string what;
    std::vector<std::string> args; // "song.mid" is read from one_note_song()
    std::string out;
    int status;
};

// The order of arguments decides the result: whichever of --help, --version or an error comes
// first ends the run, and only what earlier options wrote, such as the line from -d, stands before
// it. So "-x --help" gives the usage with 255, while "--help -x" gives the help with 0.
TEST(LongOptions, CommandLine)
{
    // The usage text is taken from a run without arguments rather than written out again. Only its
    // first line is pinned here; the cases then require that usage errors print exactly this text
    // and that --help prints it followed by long_options.
    const std::string usage = run_in_process({}).out;
    ASSERT_TRUE(usage.starts_with("Usage:\n"));
    const std::string help = usage + long_options;
    const std::vector<RunCase> cases = {
        // --help and --version act where they stand, and nothing is read after them.
        {"--help", {"--help"}, help, 0},
        {"--help before a bad option and a missing file", {"--help", "-x", "missing.mid"}, help, 0},
        {"a bad option before --help", {"-x", "--help"}, usage, 255},
        {"--help after -d", {"-d", "--help", "song.mid"}, debug_on + help, 0},
        {"--version", {"--version"}, version, 0},
        {"--version after the file name", {"song.mid", "--version"}, version, 0},
        {"a bad value before --version",
         {"--tracks=0", "--version"},
         bad("tracks", "0", "tracks are numbered from 1"),
         255},

        // Usage errors, as an unknown letter gives them.
        {"a lone --", {"--", "song.mid"}, usage, 255},
        {"an unknown long option", {"--drums", "song.mid"}, usage, 255},
        {"names are case-sensitive", {"--No-Drums", "song.mid"}, usage, 255},
        {"no name before the =", {"--=1", "song.mid"}, usage, 255},
        {"a value where none belongs", {"--no-drums=1", "song.mid"}, usage, 255},
        {"an empty value where none belongs", {"--help=", "song.mid"}, usage, 255},
        {"a value-taking option last", {"song.mid", "--tracks"}, usage, 255},
        {"a usage error after -d", {"-d", "--bogus", "song.mid"}, debug_on + usage, 255},
        {"long options without a file name", {"--no-drums", "--tracks=1"}, usage, 255},

        // The two forms, and a value taken whatever it looks like.
        {"--name=value", {"-p", "--fingering=playable", "song.mid"}, banner, 0},
        {"--name value", {"-p", "--fingering", "playable", "song.mid"}, banner, 0},
        {"a long option after the file name", {"song.mid", "-p", "--no-drums"}, banner, 0},
        {"the next argument is the value",
         {"--tracks", "--help", "song.mid"},
         bad("tracks", "--help", "'--help' is none of a track number, a range such as 4-6, guitar and bass"),
         255},
        {"an = in the value",
         {"--fingering=near=est", "song.mid"},
         bad("fingering", "near=est", "the fingerings are nearest and playable"),
         255},

        // Bad values, in either form, after what the options before them wrote.
        {"--fingering=fast",
         {"--fingering=fast", "song.mid"},
         bad("fingering", "fast", "the fingerings are nearest and playable"),
         255},
        {"--fingering fast",
         {"--fingering", "fast", "song.mid"},
         bad("fingering", "fast", "the fingerings are nearest and playable"),
         255},
        {"--fingering=",
         {"--fingering=", "song.mid"},
         bad("fingering", "", "the fingerings are nearest and playable"),
         255},
        {"a bad value after -d",
         {"-d", "--fingering=Nearest", "song.mid"},
         debug_on + bad("fingering", "Nearest", "the fingerings are nearest and playable"),
         255},
        {"a bad value before -d",
         {"--fingering=x", "-d", "song.mid"},
         bad("fingering", "x", "the fingerings are nearest and playable"),
         255},
    };
    // Must outlive the loop, because every case that names song.mid reads the one file written
    // into this directory.
    testing::TempDir dir;
    const std::string song = dir.write("song.mid", one_note_song());
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const, so the path is put into a copy. Only an argument that is exactly
        // "song.mid" is replaced; "missing.mid" stays a file that was never written, which shows
        // that --help stops before the file is opened.
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            if (arg == "song.mid") arg = song;
        }
        // The cases that succeed with -p expect the banner alone. They show that the options were
        // accepted and the run went through, not what the options changed; the tests further down
        // check that.
        const CliResult result = run_in_process(args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, c.status);
    }
}

// The program itself: status 0 as the shell sees it, and the package's version.
TEST(LongOptions, HelpAndVersionEndTheProgramWithSuccess)
{
    // The file does not exist, so status 0 also shows that --help ended the program before trying
    // to read it.
    const CliResult help = testing::run_cli({"--help", "missing.mid"});
    EXPECT_EQ(help.out, testing::run_cli({}).out + long_options);
    EXPECT_EQ(help.status, 0);
    // The unknown letter after --version would be a usage error if it were read.
    const CliResult shown = testing::run_cli({"--version", "-x"});
    EXPECT_EQ(shown.out, "fretscribe 1.4.0\n");
    EXPECT_EQ(shown.status, 0);
    // Lost output is not a success, though the version itself went out.
    const CliResult lost = testing::run_cli({"-n", "/dev/full", "-d", "--version"});
    // Writes to /dev/full fail for want of space. The debug line belongs to the -n file and is
    // therefore the output that is lost, while the version still reaches the captured output. The
    // failure has to show in both the message and the status, or a script would take the run for a
    // success.
    EXPECT_EQ(lost.out, "fretscribe 1.4.0\nERROR: Can't write output.\n");
    EXPECT_EQ(lost.status, 255);
}

// The -n check refuses the MIDI file, the last plain argument; a value given
// as "--name value" is none.
TEST(LongOptions, AValueIsNotTheFileName)
{
    testing::TempDir dir;
    const std::string song = dir.write("song.mid", one_note_song());
    // This one path serves as the -n file and, in the first two runs, as an option value or not at
    // all, so that a mix-up between a value and the MIDI file name would show as a refusal.
    const std::string out = dir.path("1");
    const CliResult result = run_in_process({"-n", out, "-p", song, "--tracks", out});
    // The path stands last on the line, yet it is the value of --tracks. If it were taken for the
    // MIDI file, the run would refuse its own -n file; the expected message is the one for a bad
    // track list instead.
    EXPECT_EQ(result.out,
              bad("tracks", out, "'" + out + "' is none of a track number, a range such as 4-6, guitar and bass"));
    // A value that names the -n file does not make it the file being read.
    const CliResult written = run_in_process({"-n", out, "-p", song, "--tuning", "40,45,50,55,59,64"});
    // With -n the banner goes to the file, so the captured output is empty and the text is looked
    // for in the file. The tuning list stands after the song and must not be taken for the file
    // name either.
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(testing::read_file(out), banner);
    // The opposite case: the same path is both the -n file and the last plain argument. The 1
    // belongs to --tracks and does not hide the clash, which has to be caught before the song is
    // overwritten.
    const CliResult refused = run_in_process({"-n", song, "--tracks", "1", "-p", song});
    EXPECT_EQ(refused.out, "ERROR: Output file '" + song + "' is the MIDI file being read.\n");
}

// Runs the option parser alone. The program name goes first, as in a real argument list, and a
// file name goes last, since a line without one is a usage error; x.mid is not created. The result
// refers into run, so run must live as long as the result is used. The tests pass a fresh run for
// each option list, so that what they read is the defaults plus that list.
Program& parsed(testing::CapturedRun& run, const std::vector<std::string>& options)
{
    std::vector<std::string> args{"fretscribe"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("x.mid");
    get_options(run.g.settings, run.g.strings, run.g.console, args);
    return run.g;
}

// When an option is repeated the later value wins, whichever of the two forms each is written in:
// playable followed by nearest leaves nearest, which is also the default.
TEST(LongOptions, FingeringAndDrumsSettings)
{
    const std::vector<std::pair<std::vector<std::string>, Fingering>> fingerings = {
        {{}, Fingering::nearest},
        {{"--fingering=playable"}, Fingering::playable},
        {{"--fingering", "playable"}, Fingering::playable},
        {{"--fingering=playable", "--fingering", "nearest"}, Fingering::nearest},
    };
    for (const auto& [options, fingering] : fingerings) {
        SCOPED_TRACE(::testing::PrintToString(options));
        testing::CapturedRun run;
        EXPECT_EQ(parsed(run, options).settings.fingering, fingering);
    }
    testing::CapturedRun run;
    EXPECT_EQ(parsed(run, {}).settings.no_drums, 0);
    testing::CapturedRun dropping;
    EXPECT_EQ(parsed(dropping, {"--no-drums"}).settings.no_drums, 1);
}

// The kept ranges are in ascending order with no overlaps and no neighbours left apart. For
// 5,1-3,2,4 the 2 lies inside 1-3, and 4 and then 5 join on to it, leaving 1-5; 2,4-6 stays two
// ranges because 3 is not listed. A second --tracks replaces the first list rather than adding to
// it, so 1-2 and then 4 keeps only 4.
TEST(LongOptions, TrackListsAreKeptSortedAndMerged)
{
    using Ranges = std::vector<std::pair<int, int>>;
    const std::vector<std::pair<std::vector<std::string>, Ranges>> cases = {
        {{}, {}},
        {{"--tracks=2,4-6"}, {{2, 2}, {4, 6}}},
        {{"--tracks", "9,1-2"}, {{1, 2}, {9, 9}}},
        {{"--tracks=5,1-3,2,4"}, {{1, 5}}},
        {{"--tracks=3-3,007,65535"}, {{3, 3}, {7, 7}, {65535, 65535}}},
        {{"--tracks=1-65535"}, {{1, 65535}}},
        {{"--tracks=1-2", "--tracks=4"}, {{4, 4}}},
    };
    for (const auto& [options, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(options));
        testing::CapturedRun run;
        Ranges kept;
        // Copied into pairs, which can be compared with and printed beside the expected list.
        // Looping straight over the result is sound because parsed() returns a reference into run,
        // which outlives the loop.
        for (const TrackRange range : parsed(run, options).settings.tracks)
            kept.emplace_back(range.first, range.last);
        EXPECT_EQ(kept, expected);
    }
}

// Open strings, the highest first.
using Strings = std::vector<std::int16_t>;

// The strings of a tuning, as many as it has.
Strings tuned(const std::array<std::int16_t, StringVectors::most>& vect, const StringVectors& strings)
{
    // The array has room for StringVectors::most strings, but only the first count entries belong
    // to the tuning. Cutting it there makes a wrong count show up as a vector of the wrong length
    // and keeps the unused entries out of the comparison.
    return {vect.begin(), vect.begin() + strings.count};
}
// Note names count octaves from C0 = 0, so a note is 12 times its octave plus its step: E4 is 4 *
// 12 + 4 = 52 and E6 is 76. Middle C, note 60, is therefore C5 throughout this file.
const Strings standard{76, 71, 67, 62, 57, 52};

// The two vectors differ only by -t. A tuning, -g and --capo change both, while -t lowers
// note_vect alone and leaves orig_note_vect as tuned: D modal with -t 2 has its lowest string at
// 48 in the first and 50 in the second.
TEST(LongOptions, TuningSetsBothStringVectors)
{
    struct Case {
        std::vector<std::string> options;
        Strings note_vect;
        Strings orig_note_vect;
    };
    // Highest first, the reverse of the order in which the option lists the strings:
    // D4,A4,D5,G5,A5,D6 becomes 74, 69, 67, 62, 57, 50.
    const Strings d_modal{74, 69, 67, 62, 57, 50};
    // The order of the list is kept, not sorted by pitch: 0,C0,127,G10,B9,000 is only reversed. -g
    // 2 takes two semitones off the highest string and the two lowest, counted from the low end,
    // so with seven strings 76, 52 and 47 become 74, 50 and 45 while 57 stays. For --capo=3 with
    // drop-d and -t 1 the lowest string is 50 + 3 = 53, and 53 - 1 = 52 in note_vect.
    const std::vector<Case> cases = {
        {{"--tuning=D4,A4,D5,G5,A5,D6"}, d_modal, d_modal},
        {{"--tuning", "40,45,50,55,59,64"}, {64, 59, 55, 50, 45, 40}, {64, 59, 55, 50, 45, 40}},
        {{"--tuning=C#4,F#4,B4,E5,G#5,C#6"}, {73, 68, 64, 59, 54, 49}, {73, 68, 64, 59, 54, 49}},
        {{"--tuning=0,C0,127,G10,B9,000"}, {0, 119, 127, 127, 0, 0}, {0, 119, 127, 127, 0, 0}},
        // -g and -t act on it as on the standard strings.
        {{"--tuning=D4,A4,D5,G5,A5,D6", "-g", "1"}, {74, 69, 67, 62, 57, 48}, {74, 69, 67, 62, 57, 48}},
        {{"--tuning=D4,A4,D5,G5,A5,D6", "-t", "2"}, {72, 67, 65, 60, 55, 48}, d_modal},
        // A transposition before it is kept; a tuning before it is replaced.
        {{"-t", "2", "--tuning=D4,A4,D5,G5,A5,D6"}, {72, 67, 65, 60, 55, 48}, d_modal},
        {{"-g", "2", "--tuning=E4,A4,D5,G5,B5,E6"}, standard, standard},
        {{"--tuning=D4,A4,D5,G5,A5,D6", "--tuning=E4,A4,D5,G5,B5,E6"}, standard, standard},
        // Four to eight strings, lowest first as six are; a later tuning sets the count again.
        {{"--tuning=E3,A3,D4,G4"}, {55, 50, 45, 40}, {55, 50, 45, 40}},
        {{"--tuning=B2,E3,A3,D4,G4"}, {55, 50, 45, 40, 35}, {55, 50, 45, 40, 35}},
        {{"--tuning=B3,E4,A4,D5,G5,B5,E6"}, {76, 71, 67, 62, 57, 52, 47}, {76, 71, 67, 62, 57, 52, 47}},
        {{"--tuning=42,47,52,57,62,67,71,76"}, {76, 71, 67, 62, 57, 52, 47, 42}, {76, 71, 67, 62, 57, 52, 47, 42}},
        {{"--tuning=E3,A3,D4,G4", "--tuning=E4,A4,D5,G5,B5,E6"}, standard, standard},
        // -g lowers the lowest string (and the others it names) whatever the count; -t moves them all.
        {{"--tuning=E3,A3,D4,G4", "-g", "1"}, {55, 50, 45, 38}, {55, 50, 45, 38}},
        {{"--tuning=B3,E4,A4,D5,G5,B5,E6", "-g", "2"}, {74, 71, 67, 62, 57, 50, 45}, {74, 71, 67, 62, 57, 50, 45}},
        {{"-t", "2", "--tuning=E3,A3,D4,G4"}, {53, 48, 43, 38}, {55, 50, 45, 40}},
        // A name is its list of notes, in the standard strings' octave.
        {{"--tuning=drop-c"}, {74, 69, 65, 60, 55, 48}, {74, 69, 65, 60, 55, 48}},
        {{"--tuning", "half-step-down"}, {75, 70, 66, 61, 56, 51}, {75, 70, 66, 61, 56, 51}},
        {{"-t", "2", "--tuning=open-e"}, {74, 69, 66, 62, 57, 50}, {76, 71, 68, 64, 59, 52}},
        // The capo raises the strings as the whole line left them, wherever it stands.
        {{"--capo=2"}, {78, 73, 69, 64, 59, 54}, {78, 73, 69, 64, 59, 54}},
        {{"--capo=3", "--tuning=drop-d", "-t", "1"}, {78, 73, 69, 64, 59, 52}, {79, 74, 70, 65, 60, 53}},
        {{"--capo=12", "--capo", "0"}, standard, standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        testing::CapturedRun run;
        const Program& g = parsed(run, c.options);
        EXPECT_EQ(tuned(g.strings.note_vect, g.strings), c.note_vect);
        EXPECT_EQ(tuned(g.strings.orig_note_vect, g.strings), c.orig_note_vect);
    }
}

// The names and their notes, as the manual lists them.
TEST(LongOptions, TuningsByName)
{
    // Each name is tied to a list of notes, so a changed tuning fails here even if it still
    // parses. d-modal and dadgad are two names for the same notes. The ukulele's list starts with
    // its G6 above C6, so it also depends on the strings staying in the order given.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"standard", "E4,A4,D5,G5,B5,E6"},
        {"drop-d", "D4,A4,D5,G5,B5,E6"},
        {"open-g", "D4,G4,D5,G5,B5,D6"},
        {"d-modal", "D4,A4,D5,G5,A5,D6"},
        {"dadgad", "D4,A4,D5,G5,A5,D6"},
        {"open-d", "D4,A4,D5,F#5,A5,D6"},
        {"open-e", "E4,B4,E5,G#5,B5,E6"},
        {"half-step-down", "D#4,G#4,C#5,F#5,A#5,D#6"},
        {"drop-c", "C4,G4,C5,F5,A5,D6"},
        {"baritone", "B3,E4,A4,D5,F#5,B5"},
        // Other counts: the strings as many as the list's notes.
        {"seven-string", "B3,E4,A4,D5,G5,B5,E6"},
        {"eight-string", "F#3,B3,E4,A4,D5,G5,B5,E6"},
        {"bass", "E3,A3,D4,G4"},
        {"bass5", "B2,E3,A3,D4,G4"},
        {"ukulele", "G6,C6,E6,A6"},
    };
    for (const auto& [name, notes] : names) {
        SCOPED_TRACE(name);
        testing::CapturedRun by_name;
        testing::CapturedRun by_notes;
        // Compares the whole string state of two separate runs, count included, so a name must
        // leave nothing behind that its list of notes would not.
        EXPECT_EQ(parsed(by_name, {"--tuning=" + name}).strings, parsed(by_notes, {"--tuning=" + notes}).strings);
    }
    // Names are whole and case-sensitive; anything else is read as a list.
    for (const std::string value : {"Standard", "drop", "open-g,"}) {
        // Only the start of the message is fixed, because the reason differs between a single
        // unknown word and a value with a comma; BadListsEndTheRun covers the reasons. "Standard"
        // and "drop" show that neither a change of case nor a prefix is matched to a name.
        const CliResult result = run_on_bytes({"--tuning=" + value, "song.mid"}, one_note_song());
        EXPECT_TRUE(result.out.starts_with("ERROR: Bad value '" + value + "' for --tuning: ")) << result.out;
    }
}

TEST(LongOptions, CapoAndStringChannelValues)
{
    // No capo and a capo at 0 are kept apart: without the option the setting is empty, with
    // --capo=0 it holds 0. A leading zero does not make the number octal, so 012 is fret 12.
    const std::vector<std::pair<std::vector<std::string>, std::optional<std::int16_t>>> capos = {
        {{}, std::nullopt}, {{"--capo=0"}, 0}, {{"--capo", "7"}, 7}, {{"--capo=012"}, 12}};
    for (const auto& [options, capo] : capos) {
        testing::CapturedRun run;
        EXPECT_EQ(parsed(run, options).settings.capo, capo);
    }
    // Here 0 stands for the option not being given, which works because valid channels start at 1.
    // As with the capo, 011 is read as decimal 11.
    const std::vector<std::pair<std::vector<std::string>, std::int16_t>> channels = {
        {{}, 0}, {{"--string-channels=1"}, 1}, {{"--string-channels", "16"}, 16}, {{"--string-channels=011"}, 11}};
    for (const auto& [options, first] : channels) {
        testing::CapturedRun run;
        EXPECT_EQ(parsed(run, options).settings.string_channels, first);
    }
    const std::string capo_why = "the capo's fret is a whole number from 0 to 12";
    const std::string channel_why = "the first string's channel is a whole number from 1 to 16";
    // The values just outside each range, signs, text, nothing at all, and a number too large for
    // 32 bits, which has to be refused like any other rather than wrap round into the range. One
    // message serves every kind of mistake in an option.
    const std::vector<std::pair<std::string, std::string>> bad_values = {
        {"--capo=13", bad("capo", "13", capo_why)},
        {"--capo=-1", bad("capo", "-1", capo_why)},
        {"--capo=+2", bad("capo", "+2", capo_why)},
        {"--capo=", bad("capo", "", capo_why)},
        {"--capo=99999999999", bad("capo", "99999999999", capo_why)},
        {"--string-channels=0", bad("string-channels", "0", channel_why)},
        {"--string-channels=17", bad("string-channels", "17", channel_why)},
        {"--string-channels=x", bad("string-channels", "x", channel_why)},
        {"--string-channels=", bad("string-channels", "", channel_why)},
    };
    for (const auto& [option, message] : bad_values) {
        SCOPED_TRACE(option);
        const CliResult result = run_on_bytes({option, "song.mid"}, one_note_song());
        // The message is the entire output: a bad value ends the run before even the banner is
        // printed.
        EXPECT_EQ(result.out, message);
        EXPECT_EQ(result.status, 255);
    }
}

// The staves are the score's alone: the text and the JSON take any.
TEST(LongOptions, StavesValuesAndErrors)
{
    const std::vector<std::pair<std::vector<std::string>, Staves>> staves = {
        {{}, Staves::both},
        {{"--staves=tab"}, Staves::tab},
        {{"--staves", "notation"}, Staves::notation},
        {{"--staves=tab", "--staves=both"}, Staves::both}};
    for (const auto& [options, expected] : staves) {
        testing::CapturedRun run;
        EXPECT_EQ(parsed(run, options).settings.staves, expected);
    }
    // A value must match one of the three words exactly; a different case, a list, a number or a
    // trailing space is refused. The trace puts quotes round the value so that an empty one or a
    // trailing space can be seen in a failure.
    for (const std::string value : {"", "Tab", "tabs", "tab,notation", "2", "both "}) {
        SCOPED_TRACE("'" + value + "'");
        const CliResult result = run_on_bytes({"--staves=" + value, "song.mid"}, one_note_song());
        EXPECT_EQ(result.out, bad("staves", value, "the staves are tab, notation and both"));
        EXPECT_EQ(result.status, 255);
    }
    for (const std::string format : {"text", "json", "musicxml"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(run_on_bytes({"--format=" + format, "--staves=notation", "song.mid"}, one_note_song()).status, 0);
    }
}

// A window of 0 ticks, however many zeros it is written with, is stored as off rather than as
// ticks with a count of 0, so later code can tell from the kind alone whether there is a window.
TEST(LongOptions, ChordWindowValuesAndErrors)
{
    struct Good {
        std::vector<std::string> options;
        ChordWindow window;
        std::uint16_t ticks; // with ChordWindow::ticks
    };
    const std::vector<Good> good = {
        {{}, ChordWindow::off, 0},
        {{"--chord-window=auto"}, ChordWindow::automatic, 0},
        {{"--chord-window", "auto"}, ChordWindow::automatic, 0},
        {{"--chord-window=0"}, ChordWindow::off, 0},
        {{"--chord-window=000"}, ChordWindow::off, 0},
        {{"--chord-window=1"}, ChordWindow::ticks, 1},
        {{"--chord-window", "007"}, ChordWindow::ticks, 7},
        {{"--chord-window=65535"}, ChordWindow::ticks, 65535},
        // A later value replaces an earlier one.
        {{"--chord-window=auto", "--chord-window=12"}, ChordWindow::ticks, 12},
        {{"--chord-window=12", "--chord-window=0"}, ChordWindow::off, 0},
        {{"--chord-window=12", "--chord-window=auto"}, ChordWindow::automatic, 0},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        testing::CapturedRun run;
        const Settings& settings = parsed(run, c.options).settings;
        EXPECT_EQ(settings.chord_window, c.window);
        // The tick count has a meaning only together with ChordWindow::ticks. For off and
        // automatic the field is not compared, so nothing should come to rely on what it holds
        // then.
        if (c.window == ChordWindow::ticks) {
            EXPECT_EQ(settings.chord_window_ticks, c.ticks);
        }
    }
    const std::string why = "the window is auto or a whole number of ticks from 0 to 65535";
    // The whole value has to be used up: a parser that stopped at the first character it could not
    // read would take "5 ", "1.5", "0x10" and "5,6" for numbers. 65536 is one more than 16 bits
    // hold and would become 0, which means off, if it were cut down unchecked.
    for (const std::string value :
         {"65536", "99999999999", "-1", "+5", "x", "", "1.5", " 5", "5 ", "Auto", "auto ", "auto=1", "0x10", "5,6"}) {
        SCOPED_TRACE("'" + value + "'");
        const CliResult result = run_on_bytes({"--chord-window=" + value, "song.mid"}, one_note_song());
        EXPECT_EQ(result.out, bad("chord-window", value, why));
        EXPECT_EQ(result.status, 255);
    }
    // Every format takes it.
    for (const std::string format : {"text", "json", "musicxml"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(run_on_bytes({"--format=" + format, "--chord-window=auto", "song.mid"}, one_note_song()).status, 0);
    }
}

// Each message repeats the whole list and then names the piece at fault, so for 1,,2 or a trailing
// comma the piece shown is ''. An entirely empty value has its own message. G#10 is a well-formed
// name but works out at 10 * 12 + 8 = 128, hence "above note 127" and not "neither a note number
// nor a note name".
TEST(LongOptions, BadListsEndTheRun)
{
    const std::string not_track = "is none of a track number, a range such as 4-6, guitar and bass";
    const std::string not_note = "is neither a note number nor a note name such as E4";
    // Lists the names in the order the program prints them. A tuning that is added or renamed
    // changes this text as well as the table in TuningsByName. A lone piece that is a valid note,
    // such as E4 or 52, does not lead here: it is a list of one string and fails on its count.
    const std::string no_name = "no tuning is named so; the names are standard, drop-d, open-g, d-modal, dadgad, "
                                "open-d, open-e, half-step-down, drop-c, seven-string, eight-string, bass, bass5, "
                                "ukulele and baritone";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--tracks=", bad("tracks", "", "no track is listed")},
        {"--tracks=0", bad("tracks", "0", "tracks are numbered from 1")},
        {"--tracks=2,0-3", bad("tracks", "2,0-3", "tracks are numbered from 1")},
        {"--tracks=6-4", bad("tracks", "6-4", "the range 6-4 runs backwards")},
        {"--tracks=65536", bad("tracks", "65536", "tracks are numbered up to 65535")},
        {"--tracks=1-99999999999", bad("tracks", "1-99999999999", "tracks are numbered up to 65535")},
        {"--tracks=1,,2", bad("tracks", "1,,2", "'' " + not_track)},
        {"--tracks=2,", bad("tracks", "2,", "'' " + not_track)},
        {"--tracks=a", bad("tracks", "a", "'a' " + not_track)},
        {"--tracks=-3", bad("tracks", "-3", "'-3' " + not_track)},
        {"--tracks=1-2-3", bad("tracks", "1-2-3", "'1-2-3' " + not_track)},
        {"--tracks=+1", bad("tracks", "+1", "'+1' " + not_track)},
        {"--tracks= 1", bad("tracks", " 1", "' 1' " + not_track)},
        {"--tuning=", bad("tuning", "", "no string is listed")},
        {"--tuning=E4,A4", bad("tuning", "E4,A4", "2 strings are listed, not four to eight")},
        {"--tuning=40,45,50", bad("tuning", "40,45,50", "3 strings are listed, not four to eight")},
        {"--tuning=1,2,3,4,5,6,7,8,9", bad("tuning", "1,2,3,4,5,6,7,8,9", "9 strings are listed, not four to eight")},
        {"--tuning=E3,A3,D4,G#10", bad("tuning", "E3,A3,D4,G#10", "'G#10' lies above note 127")},
        {"--tuning=E4,A4,D5,G5,B5,128", bad("tuning", "E4,A4,D5,G5,B5,128", "'128' lies above note 127")},
        {"--tuning=E4,A4,D5,G5,B5,G#10", bad("tuning", "E4,A4,D5,G5,B5,G#10", "'G#10' lies above note 127")},
        {"--tuning=E4,A4,D5,G5,B5,-1", bad("tuning", "E4,A4,D5,G5,B5,-1", "'-1' " + not_note)},
        {"--tuning=e4,A4,D5,G5,B5,E6", bad("tuning", "e4,A4,D5,G5,B5,E6", "'e4' " + not_note)},
        {"--tuning=E4,A4,D5,G5,B5,E#6", bad("tuning", "E4,A4,D5,G5,B5,E#6", "'E#6' " + not_note)},
        {"--tuning=E4,A4,D5,G5,B5,E", bad("tuning", "E4,A4,D5,G5,B5,E", "'E' " + not_note)},
        {"--tuning=E4,A4,D5,G5,B5,", bad("tuning", "E4,A4,D5,G5,B5,", "'' " + not_note)},
        {"--tuning=E4,A4,D5,G5,B5, E6", bad("tuning", "E4,A4,D5,G5,B5, E6", "' E6' " + not_note)},
        // One piece that is no note was meant as a name.
        {"--tuning=ukelele", bad("tuning", "ukelele", no_name)},
        {"--tuning=Bass", bad("tuning", "Bass", no_name)},
        {"--tuning=E4;A4;D5;G5;B5;E6", bad("tuning", "E4;A4;D5;G5;B5;E6", no_name)},
        {"--tuning=E4", bad("tuning", "E4", "1 strings are listed, not four to eight")},
        {"--tuning=52", bad("tuning", "52", "1 strings are listed, not four to eight")},
    };
    for (const auto& [option, message] : cases) {
        SCOPED_TRACE(option);
        const CliResult result = run_on_bytes({option, "song.mid"}, one_note_song());
        EXPECT_EQ(result.out, message);
        EXPECT_EQ(result.status, 255);
    }
}

// A track of the file and, beside it, the same track as written without its
// notes on channel 10: the delta time of a note left out goes to the event
// after it.
struct DrumPair {
    // The two are built side by side and must stay equal event for event apart from the notes on
    // channel 10, with the same total time; otherwise the comparison of the two outputs means
    // nothing.
    Track with;
    Track without;
};

// The first argument of each event is its delta time, the second its channel. Program and control
// changes on any channel stay in both tracks, because only notes are dropped.
DrumPair melody_with_drums()
{
    DrumPair t;
    // A drum note before any other: the program change after it marks nothing.
    t.with.note_on(0, 10, 36).program(0, 10, 5).note_on(10, 1, 60);
    t.without.program(0, 10, 5).note_on(10, 1, 60);
    // The control change after the drum note marks the note stored before it,
    // and the drum's delta time carries the next note past the bar line.
    t.with.note_on(200, 10, 30, 100).control(0, 1, 7, 90).note_on(200, 1, 64).note_off(0, 10, 30);
    // The dropped drum note's 200 ticks pass to the control change, 200 + 0 = 200, and the melody
    // note keeps its own 200. If they were lost, everything after would move 200 ticks to the
    // left.
    t.without.control(200, 1, 7, 90).note_on(200, 1, 64);
    t.with.note_on(96, 10, 99, 0).chord(96, 1, {60, 64, 67});
    // Two drum events lie before the chord: a note off with delta 0 and a note on with velocity 0,
    // which MIDI treats as a note off. Their times add up with the chord's own, 0 + 96 + 96 = 192,
    // so waiting time has to build up over several dropped events in a row.
    t.without.chord(192, 1, {60, 64, 67});
    t.with.end_of_track();
    t.without.end_of_track();
    return t;
}

// The file with drums, run under --no-drums, must print exactly what the file written without them
// prints. The options are varied so that the tab, the chords, the note range and other layouts all
// go through the comparison.
TEST(LongOptions, NoDrumsReadsAsIfTheFileHeldNoDrumNotes)
{
    const DrumPair melody = melody_with_drums();
    File with;
    File without;
    // The middle track holds drum notes only and loses them all. It stays in the second file as a
    // track with just a name, so that both files have three tracks and the last melody is number 3
    // in each.
    with.tracks = {melody.with, Track().name(0, "Kit").note_on(0, 10, 35).note_on(96, 10, 38).end_of_track(),
                   melody.with};
    without.tracks = {melody.without, Track().name(0, "Kit").end_of_track(), melody.without};
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-l", "-s", "-h", "-a"}, {"-p", "-a"}, {"-t", "3", "-c", "10"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> args = options;
        args.push_back("drums.mid");
        // Under --no-drums, -a reports on the printed tracks, as under --tracks.
        std::vector<std::string> reference_args = args;
        // 65535 is the highest track number allowed, so this lists every track without leaving any
        // out; it is there only to switch -a to its report by track.
        reference_args.insert(reference_args.begin(), "--tracks=1-65535");
        const CliResult reference = run_on_bytes(reference_args, without.bytes());
        ASSERT_EQ(reference.status, 0);
        // Inserted only after reference_args was copied, so the reference run never sees
        // --no-drums.
        args.insert(args.begin(), "--no-drums");
        const CliResult dropped = run_on_bytes(args, with.bytes());
        EXPECT_EQ(dropped.out, reference.out);
        EXPECT_EQ(dropped.status, 0);
    }
    // The drum notes are really there: without the option the kit is no empty
    // track, and -a finds the lowest of them, note 30.
    const CliResult kept = run_on_bytes({"-a", "drums.mid"}, with.bytes());
    EXPECT_NE(kept.out.find("Empty Tracks: 0\n"), std::string::npos);
    // Note 30 is 2 * 12 + 6, written F#2. It comes from the drum note in the melody tracks, lower
    // than the kit's own 35 and 38.
    EXPECT_NE(kept.out.find("Lowest note:  F#2'.\n"), std::string::npos);
    const CliResult dropped = run_on_bytes({"--no-drums", "-a", "drums.mid"}, with.bytes());
    // The kit counts as an empty track once its notes are dropped, and the lowest note left is the
    // melody's 60, or C5.
    EXPECT_NE(dropped.out.find("Empty Tracks: 1\n"), std::string::npos);
    EXPECT_NE(dropped.out.find("Lowest note:  C5'.\n"), std::string::npos);
}

// The trace shows events as the file has them, before the drop: the drum note appears with its own
// dt=3, and the next note with 3 + 5 = 8. The "CH =" line follows only a note that is kept, which
// makes it the sign of whether a note was stored.
TEST(LongOptions, NoDrumsStillTracesEveryEvent)
{
    File file;
    file.tracks.push_back(Track().note_on(3, 10, 36).note_on(5, 1, 60).end_of_track());
    const std::string drum_event = "MIDI: NOTE On: chan 10: n=36,v=64,dt=3.\n";
    // The delta time of the note left out is counted into the next one's.
    const std::string kept_event = "MIDI: NOTE On: chan 1: n=60,v=64,dt=8.\n";
    const CliResult traced = run_on_bytes({"-d", "-p", "--no-drums", "drums.mid"}, file.bytes());
    // The three lines are searched for as one string, so they must follow each other directly with
    // no "CH = 10." in between.
    EXPECT_NE(traced.out.find(drum_event + kept_event + "CH = 1.\n"), std::string::npos);
    EXPECT_EQ(traced.out.find("CH = 10."), std::string::npos);
    const CliResult stored = run_on_bytes({"-d", "-p", "drums.mid"}, file.bytes());
    // The control run: without the option the same drum note is followed by its "CH = 10." line,
    // and the next note keeps its own dt=5.
    EXPECT_NE(stored.out.find(drum_event + "CH = 10.\n" + "MIDI: NOTE On: chan 1: n=60,v=64,dt=5.\n"),
              std::string::npos);
}

// Four tracks, the second without notes.
File four_tracks()
{
    // Each track with notes has its own lowest and highest note, so a note range can be traced to
    // its track. The second has only a name and a tempo: it is counted in the summary but prints
    // no block.
    File file;
    file.tracks.push_back(Track().name(0, "One").note_on(0, 1, 60).note_on(96, 1, 62).end_of_track());
    file.tracks.push_back(Track().name(0, "Tempo").tempo(0, 500000).end_of_track());
    file.tracks.push_back(Track().name(0, "Three").chord(0, 2, {48, 52, 55}).end_of_track());
    file.tracks.push_back(Track().name(0, "Four").note_on(0, 3, 76).note_on(384, 3, 79).end_of_track());
    return file;
}

// The printed block of track n, heading included, cut from a whole run's
// output; each track here prints one block, which ends with an empty line.
std::string block_of(const std::string& out, int n)
{
    // Takes the first match, which is the tab block: the note range at the end of the output can
    // repeat the same "Track n:" heading. The + 2 keeps the two newlines that close the block, so
    // that blocks can be joined without adding anything. A track that printed nothing gives an
    // empty string.
    const std::size_t start = out.find("Track " + std::to_string(n) + ":\n");
    if (start == std::string::npos) return "";
    return out.substr(start, out.find("\n\n", start) + 2 - start);
}

TEST(LongOptions, TracksPrintsOnlyTheListedOnes)
{
    const Bytes bytes = four_tracks().bytes();
    const CliResult whole = run_on_bytes({"-l", "-a", "four.mid"}, bytes);
    ASSERT_EQ(whole.status, 0);
    const std::string head =
        banner + "Type:         Multiple Simultaneous Tracks\nTracks:       4\nEmpty Tracks: 1\n\n";
    ASSERT_TRUE(whole.out.starts_with(head));
    const std::string range = whole.out.substr(whole.out.find("Notes:\n"));
    // Proves that the pieces cut out by block_of, put back together, are the whole output. The
    // expected outputs below are built from the same pieces, so this has to hold first.
    ASSERT_EQ(whole.out,
              head + block_of(whole.out, 1) + block_of(whole.out, 3) + block_of(whole.out, 4) + "\n" + range);

    // Each track's notes, as -a reports them; 0: no track.
    const std::map<int, std::string> track_range = {
        {0, "Lowest note:  none'.\nHighest note: none'.\nLowest note isn't low.  Suggest option: '-t -203'.\n"},
        {1, "Lowest note:  C5'.\nHighest note: D5'.\nLowest note isn't low.  Suggest option: '-t -8'.\n"},
        {3, "Lowest note:  C4'.\nHighest note: G4'.\nLowest note is low!  Suggest option: '-t 4'.\n"},
        {4, "Lowest note:  E6'.\nHighest note: G6'.\nLowest note isn't low.  Suggest option: '-t -24'.\n"},
    };
    // Tracks come out in file order, so 4,1 prints 1 and then 4. A listed track without notes and
    // numbers beyond the end of the file print nothing and are no error: 2-3 gives only 3, and 5-9
    // gives an empty tab with status 0.
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"3", {3}}, {"1,3-4", {1, 3, 4}}, {"4,1", {1, 4}},  {"1-4", {1, 3, 4}},
        {"2", {}},  {"5-9", {}},          {"4-65535", {4}}, {"2-3", {3}},
    };
    for (const auto& [list, printed] : cases) {
        SCOPED_TRACE(list);
        std::string expected = head;
        for (const int n : printed) expected += block_of(whole.out, n);
        // The summary still counts every track; the note range reports on
        // each printed track, under its number when there are several.
        expected += "\nNotes:\n------\n\n";
        if (printed.empty()) expected += track_range.at(0);
        for (std::size_t i = 0; i < printed.size(); ++i) {
            // A single printed track has no heading in the note range; with several, each has one
            // and a blank line separates it from the track before.
            if (printed.size() > 1) expected += (i > 0 ? "\nTrack " : "Track ") + std::to_string(printed[i]) + ":\n";
            // The suggested -t is the lowest open string minus the track's lowest note: 52 - 60 =
            // -8 for track 1, 52 - 48 = 4 for track 3 and 52 - 76 = -24 for track 4.
            expected += track_range.at(printed[i]);
        }
        const CliResult result = run_on_bytes({"-l", "--tracks", list, "-a", "four.mid"}, bytes);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.status, 0);
    }
}

TEST(LongOptions, TracksStillEndsOnATrackTheFileLacks)
{
    // Two tracks announced, the file cut inside the second note of the
    // first: the track read is printed, then the missing one ends the run,
    // listed or not.
    File file;
    // Sets the count announced in the file header to 2 although only one track is added below, so
    // the reader goes on to look for a second.
    file.track_count = 2;
    file.tracks.push_back(Track().note_on(0, 1, 60).note_on(96, 1, 64).end_of_track());
    // The cut falls after 28 bytes: 14 for the file header, 8 for the track's chunk header, 4 for
    // the first note (one byte of delta time and three of event) and the first 2 bytes of the
    // second note.
    const Bytes cut = midiwriter::truncated(file.bytes(), 14 + 8 + 4 + 2);
    const CliResult whole = run_on_bytes({"cut.mid"}, cut);
    // "Track 1:" with its newline is 9 characters, which substr(9) takes off the block. If the
    // block were missing, block_of would return an empty string and substr would throw, so the
    // test cannot pass without a printed track.
    ASSERT_TRUE(whole.out.ends_with("Track 1:\n" + block_of(whole.out, 1).substr(9) + "ERROR: Invalid track.\n"));
    const CliResult result = run_on_bytes({"--tracks=1", "cut.mid"}, cut);
    // Leaving track 2 out of the list does not excuse its absence: output, error message and
    // status are the same as without --tracks.
    EXPECT_EQ(result.out, whole.out);
    EXPECT_EQ(result.status, 255);
}

TEST(LongOptions, TuningIsUsedByTheTabTheChordsAndTheAdvice)
{
    // The chords reach down to 50 and 48, below the standard lowest string at 52, so which notes
    // can be placed, and what -a advises, depends on the tuning in force.
    File file;
    file.tracks.push_back(Track()
                              .chord(0, 1, {50, 57, 62, 66})
                              .chord(96, 1, {48, 55, 64, 67})
                              .note_on(96, 1, 74)
                              .note_on(96, 1, 69)
                              .end_of_track());
    const Bytes bytes = file.bytes();
    // The tunings -g knows, given as lists, print as -g prints them.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> same = {
        {{"--tuning=E4,A4,D5,G5,B5,E6"}, {}},
        {{"--tuning=D4,A4,D5,G5,B5,E6"}, {"-g", "1"}},
        {{"--tuning", "50,55,62,67,71,74"}, {"-g", "2"}},
        {{"--tuning=D4,A4,D5,G5,A5,D6", "-t", "3"}, {"-t", "3", "-g", "3"}},
        {{"-t", "-2", "--tuning=D4,A4,D5,G5,A5,D6", "-g", "1"}, {"-g", "3", "-g", "1", "-t", "-2"}},
    };
    // In this loop tuned is the option list, not the function of that name. The last pair mixes
    // the options: -g 1 takes the listed D4 from 50 down to 48, just as -g 3 followed by -g 1
    // does, and -t counts the same before or after them.
    for (const auto& [tuned, reference] : same) {
        SCOPED_TRACE(::testing::PrintToString(tuned));
        std::vector<std::string> a = tuned;
        std::vector<std::string> b = reference;
        for (auto* args : {&a, &b}) args->insert(args->end(), {"-h", "-a", "song.mid"});
        const CliResult expected = run_on_bytes(b, bytes);
        // Without this, two runs that failed with the same message would pass as equal.
        ASSERT_EQ(expected.status, 0);
        EXPECT_EQ(run_on_bytes(a, bytes).out, expected.out);
    }

    // A tuning no -g gives, open C (C G C G C E): its six open strings sound
    // one C chord, named C, and D4 lies two frets up the low C string. In
    // standard tuning C4 would lie below the lowest string.
    File open_c;
    // Every note of the chord is exactly one open string, so the first column must be all zeros.
    // Note 50 is then 50 - 48 = 2, fret 2 on the lowest string, which stands in the bottom row.
    open_c.tracks.push_back(Track().chord(0, 1, {48, 55, 60, 67, 72, 76}).note_on(96, 1, 50).end_of_track());
    const CliResult result = run_on_bytes({"-h", "-a", "--tuning=C4,G4,C5,G5,C6,E6", "c.mid"}, open_c.bytes());
    // The advice goes by the tuning given, not the standard one: the lowest note is C4 and so is
    // the lowest string, 48 - 48 = 0, hence '-t 0'. Against the standard 52 it would have been 4.
    EXPECT_EQ(result.out, banner + "Type:         Multiple Simultaneous Tracks\nTracks:       1\nEmpty Tracks: 0\n\n"
                                   "Track 1:\n"
                                   "|---0------|\n"
                                   "|V--0-----V|\n"
                                   "|E--0-----E|\n"
                                   "|L--0-----L|\n"
                                   "|M--0-----M|\n"
                                   "|---0--2---|\n"
                                   "    C       \n"
                                   "\n\n"
                                   "Notes:\n------\n\n"
                                   "Lowest note:  C4'.\n"
                                   "Highest note: E6'.\n"
                                   "Lowest note isn't low.  Suggest option: '-t 0'.\n");
    EXPECT_EQ(result.status, 0);
}

} // namespace
} // namespace fretscribe
