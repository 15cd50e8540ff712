// The command line: options read left to right, their checks, the output file,
// and the tunings and transposition they apply to the strings.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "driver/globals.h"
#include "driver/goptions.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "support/songs.h"

namespace fretscribe {
namespace {

namespace fs = std::filesystem;
using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::one_note_song;
using testing::read_file;
using testing::run_cli;
using testing::TempDir;
using testing::trackless;

// The whole usage text, compared character for character. Its first space must be the one right
// after the program name, because UsageErrorEndsTheRunInProcess cuts the text there to put another
// name in front.
const std::string usage = "Usage:\n"
                          "fretscribe -p -a -d -f -o -s -l -h -n <file> -c <#> -t <#> -g <#> <MIDI file>\n"
                          "\nWhere:\n\n"
                          "-p        Suppress tab printing, used with a,d options\n"
                          "-w        Wait for RETURN before printing next line of TAB\n"
                          "-a        Suggest appropriate '-t' values by analyzing music\n"
                          "-d        Turn debug on\n"
                          "-f        Force fit notes onto the fretboard\n"
                          "-o        Override some errors detected\n"
                          "-s        Show special parameters line\n"
                          "-l        Show channel line\n"
                          "-h        Show chords line\n"
                          "-n <file> redirect output to <file>\n"
                          "-c <#>    Adjust <#> of TAB notes per line\n"
                          "-t <#>    Transpose notes by <#> frets\n"
                          "-g <#>    Alternate guitar tunings (low to high):\n"
                          "           0. E A D G B E (Standard)\n"
                          "           1. D A D G B E (Drop D)\n"
                          "           2. D G D G B D (Open G)\n"
                          "           3. D A D G A D (D Modal)\n";

// With -p and no -d this is all that a successful run prints. With -d it comes after the traces.
const std::string banner = testing::banner();

// Printed as soon as -d is read, so it goes wherever the text is going at that moment: -d before
// -n leaves it on the standard output, -d after -n puts it in the file.
const std::string debug_on = "DEBUG: on.\n";

// quiet.mid and other.mid hold no track, so with -d their traces are only the
// header values; the division tells which of the two was read.
const std::string quiet_traces = "MIDI: type 1.\nMIDI: tracks 0.\nMIDI: division 96.\nDivision = 96.\n";
// Type and division both differ from quiet.mid's, so reading the wrong one of two named files
// changes the output. The values must match the trackless(0, 480) fixture in EdgeCases.
const std::string other_traces = "MIDI: type 0.\nMIDI: tracks 0.\nMIDI: division 480.\nDivision = 480.\n";

// Adds the prefix and one newline, so a message that brings its own newline ends in two.
std::string error(const std::string& message) { return "ERROR: " + message + "\n"; }
// This message carries its own newline, so the expected output ends with an empty line, unlike
// that of cant_write.
std::string cant_open(const std::string& name) { return error("Can't open MIDI file '" + name + "'.\n"); }
std::string cant_write(const std::string& name) { return error("Can't write output midi file to '" + name + "'."); }
// The name is the one given to -n, in the spelling used there: for song.mid reached through
// ./song.mid or a link, the message shows ./song.mid or the link's name.
std::string is_input(const std::string& name)
{
    return error("Output file '" + name + "' is the MIDI file being read.");
}
// Both limits are inclusive: 10 and 50 pass, 9 and 51 do not. Text that is no number reads as 0
// and so ends up here too.
const std::string too_few = error("Mininum TAB/line count must be >= 10.");
const std::string too_many = error("Maximum TAB/line count must be <= 50.");
// The limit for one -t by itself. Two of 40 pass it, and their sum is held by strings_past_range
// instead.
const std::string bad_transpose = error("Transpose value must be between -40 and 40.");
// Takes the number as the program read it, not the argument as typed: 4294967297 saturates and is
// reported as 2147483647.
std::string unknown_tuning(const std::string& n) { return error("Unknown tuning '" + n + "'."); }
std::string below_note_0(const std::string& n)
{
    return error("Tuning '" + n + "' would lower a string below note 0.");
}
// The limits are the MIDI notes 0 to 127 moved by one full -t either way: 0 - 40 = -40 and 127 +
// 40 = 167. A positive -t lowers the strings, so the low E meets the lower limit and the high E
// the upper one.
const std::string strings_past_range = error("Transpose values must leave every string between notes -40 and 167.");

// `option` and its value `times` times over, then `rest`.
std::vector<std::string> repeated(const std::string& option, const std::string& value, int times,
                                  std::vector<std::string> rest)
{
    std::vector<std::string> args;
    for (int i = 0; i < times; ++i) {
        args.push_back(option);
        args.push_back(value);
    }
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// Keeps the working directory inside a test's own directory while it lives,
// so that relative names such as "-d" or "./song.mid" land there.
class InDirectory {
public:
    // The old directory is saved in the initializer, before the body changes it. In the other
    // order the destructor would go back to the test's own directory.
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    ~InDirectory() { fs::current_path(previous_); }

private:
    // An absolute path, as current_path() returns it, so it still leads back after the working
    // directory has changed.
    fs::path previous_;
};

// One run of the program and all that it must leave behind. The last three fields have defaults,
// so a case can stop after the status, but one that needs a later field must fill those before it
// with {}.
struct CliCase {
    std::string what;
    // Without the program's name, unlike the lists given straight to get_options further down.
    std::vector<std::string> args;
    // The complete output, not a part of it. It is empty when -n comes first and takes all the
    // text into a file.
    std::string out;
    int status;
    // Files expected after the run, with their whole content.
    std::vector<std::pair<std::string, std::string>> files = {};
    // Names that must not exist after the run.
    std::vector<std::string> absent = {};
    // Runs in the case's directory after the fixtures are written.
    std::function<void()> setup = {};
};

// The paths built from this are 245 and 255 characters long, yet no single name in them is longer
// than 134, within the 255 that common file systems allow. The 300-character names in the cases
// are past that limit, so opening them fails.
const std::string long_dir(120, 'd');
const std::string long_song = long_dir + "/" + std::string(120, 's') + ".mid";
const std::string long_out = long_dir + "/" + std::string(130, 'o') + ".txt";

// Cases that use -d mostly read quiet.mid, whose traces are four fixed lines. Each case gets its
// own directory, so names such as out.txt can be used again and the order of the cases does not
// matter.
std::vector<CliCase> cli_cases()
{
    // Some numbers are picked to catch a value cut to 16 bits: 65546 would become 10, a valid line
    // count, and 65536 and 65537 would become 0 and 1. The repeated options count from the low E
    // at 52. Each -g 1 takes off 2, so 26 of them reach 0 and the 27th would give -2. Two -t 40
    // give -28, and 13 more give -41, one past the limit of -40. On the high E at 76, two -t -40
    // give 156 and a third gives 196, past 167.
    return {
        // Usage errors: the usage text and nothing else, unless an earlier option wrote.
        {"no arguments", {}, usage, 255},
        {"capital letter", {"-D", "song.mid"}, usage, 255},
        {"unknown letter", {"-x", "song.mid"}, usage, 255},
        {"lone dash", {"-", "song.mid"}, usage, 255},
        {"double dash", {"--", "song.mid"}, usage, 255},
        {"digit", {"-9", "song.mid"}, usage, 255},
        {"arguments after a bad option are not read", {"-x", "-d", "song.mid"}, usage, 255},
        {"a bad option after -d", {"-d", "-x", "quiet.mid"}, debug_on + usage, 255},
        {"-c last", {"song.mid", "-c"}, usage, 255},
        {"-t last", {"song.mid", "-t"}, usage, 255},
        {"-g last", {"song.mid", "-g"}, usage, 255},
        {"-n last", {"song.mid", "-p", "-n"}, usage, 255},
        {"-d alone", {"-d"}, debug_on + usage, 255},
        {"options without a file name act first",
         {"-n", "out.txt", "-d", "-p", "-c", "20"},
         usage,
         255,
         {{"out.txt", debug_on + "tab_line_count: 20\n"}}},
        {"-d before -n without a file name", {"-d", "-n", "out.txt"}, debug_on + usage, 255, {{"out.txt", ""}}},

        // Only the second character counts, and options do not combine.
        {"-debug acts as -d", {"-debug", "-p", "quiet.mid"}, debug_on + quiet_traces + banner, 0},
        {"-pd acts as -p alone", {"-pd", "quiet.mid"}, banner, 0},
        {"-c20 still takes the next argument", {"-c20", "song.mid"}, too_few, 255},

        // -c
        {"-c 10", {"-p", "-c", "10", "song.mid"}, banner, 0},
        {"-c 50", {"-p", "-c", "50", "song.mid"}, banner, 0},
        {"-c with blanks and a tail", {"-p", "-c", " 20x", "song.mid"}, banner, 0},
        {"-c 9", {"-c", "9", "song.mid"}, too_few, 255},
        {"-c abc reads 0", {"-c", "abc", "song.mid"}, too_few, 255},
        {"-c 51", {"-c", "51", "song.mid"}, too_many, 255},
        {"-c 65546 is not 10", {"-c", "65546", "song.mid"}, too_many, 255},
        {"-c trace shows the whole value",
         {"-d", "-c", "65546", "quiet.mid"},
         debug_on + "tab_line_count: 65546\n" + too_many,
         255},
        {"-c saturates below",
         {"-d", "-c", "-99999999999", "quiet.mid"},
         debug_on + "tab_line_count: -2147483648\n" + too_few,
         255},
        {"-c saturates above",
         {"-d", "-c", "99999999999", "quiet.mid"},
         debug_on + "tab_line_count: 2147483647\n" + too_many,
         255},
        {"-c before -d is not traced", {"-c", "20", "-d", "-p", "quiet.mid"}, debug_on + quiet_traces + banner, 0},
        {"-c after -d is traced",
         {"-d", "-c", "20", "-p", "quiet.mid"},
         debug_on + "tab_line_count: 20\n" + quiet_traces + banner,
         0},

        // -t
        {"-t 40", {"-p", "-t", "40", "song.mid"}, banner, 0},
        {"-t -40", {"-p", "-t", "-40", "song.mid"}, banner, 0},
        {"each -t is checked alone", {"-p", "-t", "40", "-t", "40", "song.mid"}, banner, 0},
        {"-t 41", {"-t", "41", "song.mid"}, bad_transpose, 255},
        {"-t -41", {"-t", "-41", "song.mid"}, bad_transpose, 255},
        {"-t 65536 is not 0", {"-t", "65536", "song.mid"}, bad_transpose, 255},
        {"-t trace shows the whole value",
         {"-d", "-t", "65536", "quiet.mid"},
         debug_on + "Transpose value: 65536\n" + bad_transpose,
         255},
        // Repeated, up to the strings' range: as tuned, each string a MIDI note at least 0, as transposed
        // as far as one -t takes a MIDI note.
        {"-t -40 twice takes the high E to 156", repeated("-t", "-40", 2, {"-p", "song.mid"}), banner, 0},
        {"-t -40 three times passes 167", repeated("-t", "-40", 3, {"-p", "song.mid"}), strings_past_range, 255},
        {"-t 40 twice takes the low E to -28", repeated("-t", "40", 2, {"-p", "song.mid"}), banner, 0},
        {"-t 40 then -t 13 passes -40",
         {"-p", "-t", "40", "-t", "40", "-t", "13", "song.mid"},
         strings_past_range,
         255},
        {"thousands of -t never wrap", repeated("-t", "40", 15000, {"-p", "song.mid"}), strings_past_range, 255},
        {"only -t after -d is traced",
         {"-t", "2", "-d", "-t", "-3", "-p", "quiet.mid"},
         debug_on + "Transpose value: -3\n" + quiet_traces + banner,
         0},

        // -g
        {"-g 3", {"-p", "-g", "3", "song.mid"}, banner, 0},
        {"-g abc is tuning 0", {"-p", "-g", "abc", "song.mid"}, banner, 0},
        {"-g 4", {"-g", "4", "song.mid"}, unknown_tuning("4"), 255},
        {"-g -1", {"-g", "-1", "song.mid"}, unknown_tuning("-1"), 255},
        {"-g 65536 is not 0", {"-g", "65536", "song.mid"}, unknown_tuning("65536"), 255},
        {"-g 65537 is not 1", {"-g", "65537", "song.mid"}, unknown_tuning("65537"), 255},
        {"-g saturates", {"-g", "4294967297", "song.mid"}, unknown_tuning("2147483647"), 255},
        {"-g 1 lowers the low E to note 0 in 26 steps", repeated("-g", "1", 26, {"-p", "song.mid"}), banner, 0},
        {"-g 1 a 27th time", repeated("-g", "1", 27, {"-p", "song.mid"}), below_note_0("1"), 255},
        {"-g 3 counts from where the strings are", repeated("-g", "3", 30, {"-p", "song.mid"}), below_note_0("3"),
         255},
        {"thousands of -g never wrap", repeated("-g", "2", 15000, {"-p", "song.mid"}), below_note_0("2"), 255},

        // -n and where the text goes
        {"-n before -d",
         {"-n", "out.txt", "-d", "-p", "quiet.mid"},
         "",
         0,
         {{"out.txt", debug_on + quiet_traces + banner}}},
        {"-d before -n",
         {"-d", "-n", "out.txt", "-p", "quiet.mid"},
         debug_on,
         0,
         {{"out.txt", quiet_traces + banner}}},
        {"-n takes -d as its file name", {"-n", "-d", "-p", "quiet.mid"}, "", 0, {{"-d", banner}}},
        {"-n on a directory", {"-n", ".", "song.mid"}, cant_write("."), 255},
        {"-n in a missing directory",
         {"-d", "-n", "nodir/out.txt", "song.mid"},
         debug_on + cant_write("nodir/out.txt"),
         255},
        {"-n with an empty name", {"-n", "", "song.mid"}, cant_write(""), 255},
        {"repeated -n empties the earlier file",
         {"-n", "first.txt", "-n", "second.txt", "-p", "song.mid"},
         "",
         0,
         {{"first.txt", ""}, {"second.txt", banner}},
         {},
         [] {
             // The file needs old content here. Without it, an empty first.txt could not show that
             // -n empties a file which already exists.
             midiwriter::write_file("first.txt", Bytes{'o', 'l', 'd', '\n'});
         }},
        {"repeated -n keeps what the earlier file got",
         {"-n", "first.txt", "-d", "-n", "second.txt", "-p", "quiet.mid"},
         "",
         0,
         {{"first.txt", debug_on}, {"second.txt", quiet_traces + banner}}},
        {"the value of -n is not the MIDI file", {"-p", "song.mid", "-n", "out.mid"}, "", 0, {{"out.mid", banner}}},
        {"-nx acts as -n", {"-p", "song.mid", "-nx", "out.mid"}, "", 0, {{"out.mid", banner}}},

        // -n naming the MIDI file is refused before the file is opened
        {"-n with the MIDI file's path", {"-n", "song.mid", "-p", "song.mid"}, is_input("song.mid"), 255},
        {"-n with ./ in front", {"-p", "song.mid", "-n", "./song.mid"}, is_input("./song.mid"), 255},
        {"-n with a hard link, after options that acted",
         {"-n", "out.txt", "-d", "-n", "link.mid", "song.mid"},
         is_input("link.mid"),
         255,
         {{"out.txt", debug_on}},
         {},
         [] { fs::create_hard_link("song.mid", "link.mid"); }},
        {"-n with a symbolic link",
         {"-n", "alias.mid", "-p", "song.mid"},
         is_input("alias.mid"),
         255,
         {},
         {},
         [] { fs::create_symlink("song.mid", "alias.mid"); }},
        {"-n with a MIDI file that does not exist",
         {"-n", "missing.mid", "missing.mid"},
         is_input("missing.mid"),
         255,
         {},
         {"missing.mid"}},
        {"-n with the later file name",
         {"-n", "other.mid", "song.mid", "-p", "other.mid"},
         is_input("other.mid"),
         255},
        {"-n with a file name that a later one replaces",
         {"-n", "song.mid", "song.mid", "-p", "other.mid"},
         "",
         0,
         {{"song.mid", banner}}},

        // File names
        {"two file names: the first is not opened", {"missing.mid", "song.mid", "-p"}, banner, 0},
        {"two file names: the second is opened", {"song.mid", "missing.mid"}, cant_open("missing.mid"), 255},
        {"two file names: the second is read",
         {"-d", "-p", "quiet.mid", "other.mid"},
         debug_on + other_traces + banner,
         0},
        {"an empty argument is a file name", {"song.mid", ""}, cant_open(""), 255},
        {"a long missing name is shown whole", {"-p", std::string(300, 'm')}, cant_open(std::string(300, 'm')), 255},
        {"a long -n name is shown whole",
         {"-n", std::string(300, 'o'), "song.mid"},
         cant_write(std::string(300, 'o')),
         255},
        {"long names are used whole",
         {"-n", long_out, "-p", long_song},
         "",
         0,
         {{long_out, banner}},
         {},
         [] {
             // The directory has to be there before the song is written into it and before -n uses
             // it, since -n fails in a missing directory, as the nodir case shows.
             fs::create_directory(long_dir);
             // The fixtures have short names only, so this case writes its own song, with the same
             // bytes as song.mid.
             midiwriter::write_file(long_song, one_note_song());
         }},
    };
}

// Runs each case in a fresh directory: write the fixtures, run the setup, run the program, then
// compare the output, the status and the files left behind.
TEST(CommandLine, EdgeCases)
{
    // The arguments of trackless are the type and the division, and they must agree with the
    // numbers in quiet_traces and other_traces.
    const std::vector<std::pair<std::string, Bytes>> fixtures = {
        {"song.mid", one_note_song()},
        {"quiet.mid", trackless(1, 96).bytes()},
        {"other.mid", trackless(0, 480).bytes()},
    };
    for (const CliCase& c : cli_cases()) {
        SCOPED_TRACE(c.what);
        // Declared before the InDirectory object, and so destroyed after it: the working directory
        // is moved back out before this directory's object goes away.
        TempDir dir;
        // The name matters although nothing uses it. An unnamed temporary would be destroyed at
        // the end of this statement, and the relative names below would land in the old directory.
        const InDirectory here(dir.path("."));
        for (const auto& [name, bytes] : fixtures) midiwriter::write_file(name, bytes);
        // Comes after the fixtures because the link cases need song.mid to exist. The test for a
        // value is needed because calling an empty std::function throws.
        if (c.setup) c.setup();

        const auto result = run_cli(c.args);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.status, c.status);

        for (const auto& [name, content] : c.files) {
            // A missing file ends the whole test here, the remaining cases included, rather than
            // going on to read a file that is not there.
            ASSERT_TRUE(fs::exists(name)) << name;
            EXPECT_EQ(read_file(name), content) << name;
        }
        // Used for -n missing.mid with the same name as input: the refusal must come before the
        // output is opened, or the run would leave an empty file behind.
        for (const auto& name : c.absent) EXPECT_FALSE(fs::exists(name)) << name;
        // The MIDI files are only ever read, unless a case names one as its output.
        for (const auto& [name, bytes] : fixtures) {
            // A fixture counts as output when the case lists its name in files, as with the
            // song.mid that a later file name replaces. Its new content has been checked above. In
            // the refused link cases song.mid is not listed, so it must still hold its old bytes.
            bool is_output = false;
            for (const auto& file : c.files) is_output = is_output || file.first == name;
            if (!is_output) {
                // Built from the two iterators so that zero bytes in the MIDI data are kept in the
                // string.
                EXPECT_EQ(read_file(name), std::string(bytes.begin(), bytes.end())) << name;
            }
        }
    }
}

// Open strings, the highest first.
using Strings = std::vector<std::int16_t>;

// The strings of a tuning, as many as it has.
Strings tuned(const std::array<std::int16_t, StringVectors::most>& vect, const StringVectors& strings)
{
    // The array has room for the most strings allowed, and only the first count entries belong to
    // the tuning. Comparing the whole array would bring the unused places into the result.
    return {vect.begin(), vect.begin() + strings.count};
}
// E B G D A E from high to low, an octave above the pitch at which a guitar sounds, whose open
// strings are 64 down to 40.
const Strings standard{76, 71, 67, 62, 57, 52};

// The options are placed between the program's name and a file name, and the two lists are what
// the strings must be afterwards.
struct TuningCase {
    std::vector<std::string> options;
    // The strings after both -g and -t. A transposition is subtracted: -t 2 turns 76 into 74, and
    // -t -40 turns it into 116.
    Strings note_vect;
    // Changed by -g alone, so a case with nothing but -t expects the standard strings here.
    Strings orig_note_vect;
};

TEST(CommandLine, TuningsAndTransposition)
{
    // Both options add up when repeated. -t 3, -1 and 5 make 7, so 76 becomes 69. A second -g 1
    // takes the low string from 50 to 48, and -g 0 after -g 1 leaves it at 50 instead of going
    // back to 52. The order of -g and -t makes no difference: -g 2 with -t 2 gives 52 - 2 - 2 = 48
    // either way.
    const std::vector<TuningCase> cases = {
        {{}, standard, standard},
        {{"-t", "2"}, {74, 69, 65, 60, 55, 50}, standard},
        {{"-t", "-40"}, {116, 111, 107, 102, 97, 92}, standard},
        {{"-t", "5x"}, {71, 66, 62, 57, 52, 47}, standard},
        {{"-t", "3", "-t", "-1", "-t", "5"}, {69, 64, 60, 55, 50, 45}, standard},
        {{"-g", "0"}, standard, standard},
        {{"-g", "abc"}, standard, standard},
        {{"-g", "1"}, {76, 71, 67, 62, 57, 50}, {76, 71, 67, 62, 57, 50}},
        {{"-g", "2"}, {74, 71, 67, 62, 55, 50}, {74, 71, 67, 62, 55, 50}},
        {{"-g", "3"}, {74, 69, 67, 62, 57, 50}, {74, 69, 67, 62, 57, 50}},
        {{"-g", "1", "-g", "1"}, {76, 71, 67, 62, 57, 48}, {76, 71, 67, 62, 57, 48}},
        {{"-g", "1", "-g", "0"}, {76, 71, 67, 62, 57, 50}, {76, 71, 67, 62, 57, 50}},
        {{"-g", "1", "-g", "3"}, {74, 69, 67, 62, 57, 48}, {74, 69, 67, 62, 57, 48}},
        {{"-g", "2", "-t", "2"}, {72, 69, 65, 60, 53, 48}, {74, 71, 67, 62, 55, 50}},
        {{"-t", "2", "-g", "2"}, {72, 69, 65, 60, 53, 48}, {74, 71, 67, 62, 55, 50}},
    };
    for (const TuningCase& c : cases) {
        std::vector<std::string> args{"fretscribe"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // A file name must be present, or the options would end in a usage error. The test creates
        // no such file, as get_options is expected to succeed with the name alone.
        args.push_back("x.mid");
        SCOPED_TRACE(::testing::PrintToString(args));
        // A new one for each case, because get_options changes the strings from where they stand
        // and an earlier case's tuning would carry over.
        testing::CapturedRun run;
        Program& g = run.g;
        EXPECT_EQ(get_options(g.settings, g.strings, g.console, args), 1);
        EXPECT_EQ(tuned(g.strings.note_vect, g.strings), c.note_vect);
        EXPECT_EQ(tuned(g.strings.orig_note_vect, g.strings), c.orig_note_vect);
    }
}

// Gives one flag at a time and looks at all nine settings, so a flag that sets the wrong one, or a
// second one as well, fails.
TEST(CommandLine, EachFlagSetsItsOwnSetting)
{
    using Field = std::int16_t Settings::*;
    // A new on/off option needs a line here, both to be tried by itself and to be watched while
    // the others are tried.
    const std::vector<std::pair<Field, const char*>> flags = {
        {&Settings::adjust, "-a"},     {&Settings::debug, "-d"},        {&Settings::fit_fret, "-f"},
        {&Settings::show_chord, "-h"}, {&Settings::show_channel, "-l"}, {&Settings::override, "-o"},
        {&Settings::doprint, "-p"},    {&Settings::show_special, "-s"}, {&Settings::wait_line, "-w"},
    };
    for (const auto& [field, option] : flags) {
        SCOPED_TRACE(option);
        testing::CapturedRun run;
        Program& g = run.g;
        get_options(g.settings, g.strings, g.console, {"fretscribe", option, "x.mid"});
        // An untouched Settings supplies the starting values, so the test does not have to repeat
        // them.
        const Settings defaults;
        for (const auto& other : flags) {
            // The flag's own setting must flip: one that starts at 0 must become 1, and one that
            // starts at 1 must become 0. The other settings must keep their starting values. The
            // cast is there because the subtraction gives an int.
            const std::int16_t expected =
                other.first == field ? static_cast<std::int16_t>(1 - defaults.*field) : defaults.*other.first;
            // On a failure the trace names the option that was given, and this text names the
            // option whose setting is wrong.
            EXPECT_EQ(g.settings.*other.first, expected) << other.second;
        }
        // The line count when no -c is given, which none of these flags may change.
        EXPECT_EQ(g.settings.tab_line_count, 26);
        EXPECT_EQ(g.settings.midi_filename, "x.mid");
        EXPECT_EQ(g.settings.provided_file, 1);
    }
}

// The file name follows the same rule as the line count. The second -c stands between two file
// names, which shows that options are still read after a file name.
TEST(CommandLine, RepeatedLineCountKeepsTheLast)
{
    testing::CapturedRun run;
    Program& g = run.g;
    get_options(g.settings, g.strings, g.console, {"fretscribe", "-c", "40", "a.mid", "-c", "12", "b.mid"});
    EXPECT_EQ(g.settings.tab_line_count, 12);
    EXPECT_EQ(g.settings.midi_filename, "b.mid");
}

// Calls get_options directly with another program name, which the usage text must then show in
// place of fretscribe.
TEST(CommandLine, UsageErrorEndsTheRunInProcess)
{
    testing::CapturedRun run;
    Program& g = run.g;
    // There is no file name after -p, hence the usage error. It arrives as an exception, so the
    // test goes on and can read what was printed before the throw.
    EXPECT_THROW(get_options(g.settings, g.strings, g.console, {"prog", "-p"}), FatalExit);
    // The usage text names the program as it was called.
    EXPECT_EQ(run.output(), "Usage:\nprog" + usage.substr(usage.find(' ')));
}

} // namespace
} // namespace fretscribe
