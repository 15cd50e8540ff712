// The line buffer and how a line of columns prints: string cells, bar lines,
// margins, failure marks, the channel, special and chord lines, and the pause
// after each block.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/error.h"
#include "driver/globals.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/expected.h"
#include "support/run_cli.h"
#include "tablature/fretboard.h"
#include "tablature/tabline.h"

namespace fretscribe {
namespace {

using testing::times;

using testing::dotted;
using testing::Frets;

// Builds a line of tablature column by column and compares the printed text with a whole expected
// block, character for character. Each test fills columns through put, label or set, tells use how
// many of them count, and calls eject, which prints the block and returns what the run has written
// so far. Filling a column does not move the cursor, so without use the block prints empty. The
// pause tests further down use the same fixture with text on standard input, then a hand-made
// input stream and whole runs of the program.
struct Line {
    testing::CapturedRun run;
    // Bound to the program inside run, so run has to be declared, and thereby constructed, before
    // it.
    Program& g = run.g;
    PrinterState printer;
    NearestHand hand;

    explicit Line(std::string_view input = "") : run(input) {}

    void extras(bool channel, bool special, bool chord)
    {
        g.settings.show_channel = channel ? 1 : 0;
        g.settings.show_special = special ? 1 : 0;
        g.settings.show_chord = chord ? 1 : 0;
    }
    // Places a note as a pitch and leaves string and fret to insert_note. The hand is shared by
    // all notes of a Line, so the order of calls can matter.
    void put(std::size_t column, int note, char special = ' ', std::int16_t channel = -1)
    {
        insert_note(hand, g.settings, g.strings, printer.tab[column], static_cast<std::int16_t>(note), special,
                    channel);
    }
    void label(std::size_t column, std::int16_t label, char special = ' ')
    {
        insert_label(printer.tab[column], label, special);
    }
    // Writes label and frets straight into the column, past the placing of notes, so a test can
    // make states that pitches would not easily give. Calling it without frets clears the ones
    // there; channel and special stay as they were.
    TAB_NODE& set(std::size_t column, std::int16_t info, const Frets& frets = {-1, -1, -1, -1, -1, -1})
    {
        TAB_NODE& tn = printer.tab[column];
        tn.info = info;
        tn.frets = testing::column_frets(frets);
        return tn;
    }
    void use(int columns) { printer.cursor.column = static_cast<std::int16_t>(columns); }
    // The output is cumulative and the columns stay filled: a second call returns the first block
    // followed by the same block again.
    std::string eject()
    {
        eject_line(printer, g.settings, g.strings, g.console);
        return run.output();
    }
};

TEST(EjectLine, ExampleBlockFilledInOrder)
{
    Line line;
    line.g.settings.tab_line_count = 10;
    line.extras(true, true, true);
    init_line(line.printer, line.g.settings);
    line.label(0, -5);
    // The chord comes out as frets 3, 2, 0, 1, 0 from the fifth string up to the first, so 60
    // lands on fret 3 of the fifth string and 76 on the open first string.
    for (const int note : {60, 64, 67, 72, 76}) line.put(1, note, ' ', 1);
    line.put(2, 79, ' ', 1);
    line.label(3, -4);
    line.put(4, 88, 'P', 10);
    // 45 is below the lowest string and 99 too high for the first, so each column shows only a
    // "?", on the bottom string for the low note and on the top string for the high one. Neither
    // shows its channel.
    line.put(5, 45, ' ', 1);
    line.put(6, 99, ' ', 1);
    // Channel 16 prints as G and channel 10 above as A, which keeps each channel one character
    // wide. The chord's four-character name puts its last character on a line of its own.
    for (const int note : {58, 61, 65, 69}) line.put(7, note, ' ', 16);
    line.label(8, -6);
    line.use(9);
    EXPECT_EQ(line.eject(), dotted("|---0--3-|.|-12----?------|\n"
                                   "|V--1----|.|-------------V|\n"
                                   "|E--0----|.|----------2--E|\n"
                                   "|L--2----|.|----------3--L|\n"
                                   "|M--3----|.|----------4--M|\n"
                                   "|--------|.|----?-----6---|\n"
                                   "....1..1.....A........G....\n"
                                   ".............P.............\n"
                                   "....C................Am#...\n"
                                   ".......................7...\n"
                                   "\n"));
}

TEST(EjectLine, FretCells)
{
    Line line;
    // A cell is three characters wide: one digit sits between dashes, two digits use up the
    // closing dash, and -1 is all dashes.
    line.set(0, -1, {0, 9, 10, 21, -1, 5});
    line.use(1);
    EXPECT_EQ(line.eject(), "-0-\n-9-\n-10\n-21\n---\n-5-\n\n");
}

TEST(EjectLine, BarLineClosesOnlyTheLastColumnOfAFullLine)
{
    struct BarCase {
        std::int16_t tab_line_count;
        int used;
        std::string string_line;
    };
    // Only a bar in column tab_line_count - 1 prints as "--|". With 12 columns to a line and 10
    // used, the tenth bar is still a plain "| |"; with all 12 used, the twelfth closes the line.
    const BarCase cases[] = {
        {10, 10, times("| |", 9) + "--|"},
        {12, 10, times("| |", 10)}, // the last column printed is not the last of a full line
        {12, 12, times("| |", 11) + "--|"},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.tab_line_count);
        Line line;
        line.g.settings.tab_line_count = c.tab_line_count;
        for (int i = 0; i < c.used; ++i) line.set(static_cast<std::size_t>(i), -4);
        line.use(c.used);
        EXPECT_EQ(line.eject(), times(c.string_line + "\n", 6) + "\n");
    }
}

TEST(EjectLine, FailureMarkAloneOverEarlierFrets)
{
    // Both columns had a C major chord placed before a note failed; the
    // strings show only the mark, the chord line still names the frets.
    Line line;
    line.extras(false, false, true);
    // Label -2 puts the mark on the bottom string, -3 on the top one.
    line.set(0, -2, {0, 1, 0, 2, 3, -1});
    line.set(1, -3, {0, 1, 0, 2, 3, -1});
    line.use(2);
    EXPECT_EQ(line.eject(), "----?-\n"
                            "------\n"
                            "------\n"
                            "------\n"
                            "------\n"
                            "-?----\n"
                            " C  C \n"
                            "\n");
}

TEST(EjectLine, ChannelAndSpecialCells)
{
    Line line;
    line.extras(true, true, false);
    const std::int16_t channels[] = {-1, 1, 9, 10, 16};
    // The last special is a byte above 127, which has to reach the output unchanged.
    const char specials[] = {' ', 'A', 'W', 'P', static_cast<char>(0xE9)};
    for (std::size_t i = 0; i < 5; ++i) {
        line.label(i, -4, specials[i]);
        line.printer.tab[i].channel = channels[i];
    }
    line.use(5);
    EXPECT_EQ(line.eject(), times(times("| |", 5) + "\n", 6) + "    1  9  A  G \n"
                                                               "    A  W  P  \xE9 \n"
                                                               "\n");
}

TEST(EjectLine, FourCharacterNamesGoOnASecondChordLine)
{
    Line line;
    line.extras(false, false, true);
    // A name's first three characters go on the first chord line and the fourth goes under the
    // third, at the right of the same cell. C7 fits on the first line and leaves its cell below
    // blank.
    line.set(0, -1, {0, 1, 1, 11, -1, -1}); // E C G# C#: Cm#7
    line.set(1, -1, {-1, 0, 0, 2, 3, -1});  // B G E C: C7
    line.set(2, -4);
    line.set(3, -1, {-1, -1, 2, 3, 4, 6}); // A F C# A#: Am#7
    line.use(4);
    EXPECT_EQ(line.eject(), "-0----| |---\n"
                            "-1--0-| |---\n"
                            "-1--0-| |-2-\n"
                            "-11-2-| |-3-\n"
                            "----3-| |-4-\n"
                            "------| |-6-\n"
                            "Cm# C7   Am#\n"
                            "  7        7\n"
                            "\n");
}

TEST(EjectLine, EmptyBlock)
{
    Line plain;
    EXPECT_EQ(plain.eject(), "\n\n\n\n\n\n\n");
    Line all;
    all.extras(true, true, true);
    // Ten newlines: six strings, the channel line, the special line, one chord line and the blank
    // line at the end. The second chord line is printed only when a name needs it, so it is absent
    // here.
    EXPECT_EQ(all.eject(), "\n\n\n\n\n\n\n\n\n\n");
}

TEST(EjectLine, UnknownLabelIsFatal)
{
    // Wherever the bad column stands, nothing of the block comes before the message.
    const std::pair<std::int16_t, std::size_t> cases[] = {{0, 0}, {-7, 0}, {1, 0}, {0, 2}, {-7, 2}, {1, 2}};
    for (const auto& [label, at] : cases) {
        SCOPED_TRACE(std::to_string(label) + " in column " + std::to_string(at));
        Line line;
        line.set(0, -5);
        line.set(1, -4);
        line.set(2, -6);
        line.set(at, label);
        line.use(3);
        EXPECT_THROW(eject_line(line.printer, line.g.settings, line.g.strings, line.g.console), FatalExit);
        EXPECT_EQ(line.run.output(), "ERROR: Unknown internal info label " + std::to_string(label) + ".\n");
    }
}

TEST(InitLine, EmptiesTheLine)
{
    Line line;
    line.g.settings.tab_line_count = 10;
    // Two columns more than the line holds are filled, so the test can tell clearing ten columns
    // from clearing the whole buffer.
    for (std::size_t i = 0; i < 12; ++i) line.put(i, 64, 'C', 4);
    line.use(7);
    init_line(line.printer, line.g.settings);
    for (std::size_t i = 0; i < 10; ++i) {
        const TAB_NODE& tn = line.printer.tab[i];
        EXPECT_EQ(tn.frets, testing::column_frets(Frets{-1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(tn.info, 0);
        EXPECT_EQ(tn.channel, -1);
        EXPECT_EQ(tn.special, ' ');
    }
    EXPECT_EQ(line.printer.tab[10].info, -1); // beyond the line: untouched
    EXPECT_EQ(line.printer.cursor.column, 0);
}

// ---- the pause of -w ----

// A pause that waits for ever ends the test program instead of hanging it.
struct Deadline {
    // The alarm's signal ends the process by default after 60 seconds. The destructor cancels it,
    // and copying is deleted because a copy going out of scope would cancel it early.
    Deadline() { alarm(60); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline() { alarm(0); }
};

const std::string one_note_block = "-0-\n---\n---\n---\n---\n---\n\n";

Line& one_note(Line& line)
{
    line.g.settings.wait_line = 1;
    line.set(0, -1, {0, -1, -1, -1, -1, -1});
    line.use(1);
    return line;
}

// Each pause takes one line and leaves the rest in pending_input: first "ab", then "cd", then the
// empty line, whose newline alone is enough.
TEST(Pause, ReadsThroughTheNextNewline)
{
    const Deadline deadline;
    Line line("ab\ncd\n\nrest");
    one_note(line);
    EXPECT_EQ(line.eject(), one_note_block);
    EXPECT_EQ(line.g.console.pending_input, "cd\n\nrest");
    line.eject();
    EXPECT_EQ(line.g.console.pending_input, "\nrest");
    line.eject();
    EXPECT_EQ(line.g.console.pending_input, "rest");
}

TEST(Pause, EndOfInputStopsThisAndEveryLaterPause)
{
    const Deadline deadline;
    // With no newline to find, the pause uses up all the input and meets its end, which the
    // console has to remember for the second eject.
    Line line("no newline");
    one_note(line);
    EXPECT_EQ(line.eject(), one_note_block);
    EXPECT_EQ(line.g.console.pending_input, "");
    // Input that shows up after the end is not waited for.
    line.g.console.pending_input = "late\n";
    EXPECT_EQ(line.eject(), one_note_block + one_note_block);
    EXPECT_EQ(line.g.console.pending_input, "late\n");
}

// captured points at the string the program writes to, so the first read can copy what had arrived
// by then.
struct Watch {
    const std::string* captured;
    std::string seen_at_first_read;
    int reads = 0;
};

// Standard input holding one RETURN; notes what the output held when first read.
ssize_t watch_read(void* cookie, char* buffer, std::size_t size)
{
    auto* watch = static_cast<Watch*>(cookie);
    // The count goes up on every call, before the size is looked at. Returning 0 means end of file
    // to the stream, so only the first read yields a byte, and a size of 0 never writes to the
    // buffer.
    if (watch->reads++ != 0 || size == 0) return 0;
    watch->seen_at_first_read = *watch->captured;
    buffer[0] = '\n';
    return 1;
}

TEST(Pause, BlockIsOnTheOutputBeforeTheRead)
{
    const Deadline deadline;
    std::string captured;
    Watch watch{&captured, "", 0};
    cookie_io_functions_t io{};
    io.read = watch_read;
    std::FILE* input = fopencookie(&watch, "r", io);
    ASSERT_NE(input, nullptr);
    {
        Program g(nullptr, &captured, input, "");
        g.settings.wait_line = 1;
        PrinterState printer;
        printer.tab[0].info = -1;
        printer.tab[0].frets = {0, -1, -1, -1, -1, -1};
        printer.cursor.column = 1;
        eject_line(printer, g.settings, g.strings, g.console);
    }
    std::fclose(input);
    // Without any read seen_at_first_read would stay empty. The exact number is left open, since a
    // stream may read again to find the end.
    EXPECT_GE(watch.reads, 1);
    EXPECT_EQ(watch.seen_at_first_read, one_note_block);
}

// 21 notes, each ten ticks after the last and so in a column of its own: at ten columns to a line
// they need three lines.
midiwriter::Bytes three_line_song()
{
    midiwriter::Track track;
    track.note_on(0, 1, 76);
    for (int i = 0; i < 20; ++i) track.note_on(10, 1, 76);
    midiwriter::File file;
    file.format = 0;
    file.tracks.push_back(track.end_of_track());
    return file.bytes();
}

TEST(Pause, RunGoesOnWhenInputEnds)
{
    const Deadline deadline;
    testing::TempDir dir;
    const std::string song = dir.write("song.mid", three_line_song());
    const auto plain = testing::run_in_process({"-c", "10", song});
    ASSERT_EQ(plain.status, 0);

    // In process: a single RETURN for three blocks.
    const auto short_input = testing::run_in_process({"-w", "-c", "10", song}, "\n");
    EXPECT_EQ(short_input.status, 0);
    EXPECT_EQ(short_input.out, plain.out);

    // As a user runs it, with nothing at all on standard input.
    const auto empty_input = testing::run_cli({"-w", "-c", "10", song}, "");
    EXPECT_EQ(empty_input.status, 0);
    EXPECT_EQ(empty_input.out, plain.out);
}

} // namespace
} // namespace fretscribe
