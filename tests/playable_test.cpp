// The fingering that chooses a whole track's strings and frets at once: it
// lays the track out in the nearest fret's columns, bars and lines, never
// shows a pitch a column does not hold, shows as many of a column's pitches
// as one hand can hold, keeps the hand still where it can, and counts the
// notes it leaves out.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "midiwriter/synthetic.h"
#include "support/expected.h"
#include "support/random.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tabcheck/json_value.h"
#include "tabcheck/tab_columns.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using testing::block;
using testing::CliResult;

CliResult run_playable(const Bytes& midi, std::vector<std::string> options = {})
{
    options.push_back("--fingering=playable");
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

CliResult run_nearest(const Bytes& midi, std::vector<std::string> options = {})
{
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool is_tab_line(const std::string& line) { return !line.empty() && (line[0] == '|' || line[0] == '-'); }

// The open strings as a run with these settings sees them, and its folding.
struct Strings {
    std::array<int, 6> open{76, 71, 67, 62, 57, 52};
    bool fold = false;

    // The pitch a note is shown at, or -1 when it lies below the lowest string.
    int pitch(int note) const
    {
        if (fold) {
            while (note < open[5]) note += 12;
            while (note > open[0] + 15) note -= 12;
        } else if (note < open[5]) {
            return -1;
        }
        return note;
    }
    bool playable(int pitch) const
    {
        for (const int o : open) {
            if (pitch >= o && pitch - o <= 21) return true;
        }
        return false;
    }
};

// A random track, column by column, made with the writer; the notes of each
// column are kept to check the tab against.
struct RandomTrack {
    Track track;
    std::vector<std::vector<int>> columns;
};

using testing::Random;

RandomTrack random_track(std::uint32_t seed, int columns)
{
    Random random(seed);
    RandomTrack made;
    for (int c = 0; c < columns; ++c) {
        const int size = random.between(1, 10) <= 6 ? 1 : random.between(2, 7);
        // Mostly a few semitones apart, as chords are; now and then anywhere.
        const int root = random.between(35, 95);
        std::vector<int> notes;
        for (int n = 0; n < size; ++n)
            notes.push_back(random.between(0, 9) == 0 ? random.between(20, 110) : root + random.between(-7, 12));
        const std::uint32_t dt = c == 0 ? static_cast<std::uint32_t>(random.between(0, 1)) * 50
                                        : static_cast<std::uint32_t>(random.between(1, 500));
        for (std::size_t n = 0; n < notes.size(); ++n)
            made.track.note_on(n == 0 ? dt : 0, random.between(1, 3), notes[n]);
        made.columns.push_back(notes);
    }
    made.track.end_of_track();
    return made;
}

struct OptionCase {
    std::vector<std::string> options;
    Strings strings;
};

const OptionCase option_cases[] = {
    {{}, {}},
    {{"-f"}, {{76, 71, 67, 62, 57, 52}, true}},
    {{"-t", "5"}, {{71, 66, 62, 57, 52, 47}, false}},
    {{"-g", "1", "-f", "-c", "12"}, {{76, 71, 67, 62, 57, 50}, true}},
    {{"-g", "2", "-t", "-3"}, {{77, 74, 70, 65, 58, 53}, false}},
};

TEST(PlayableFingering, ShowsOnlyHeldPitchesWithinOneHandAndCountsTheRest)
{
    for (const OptionCase& c : option_cases) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", options " << c.options.size());
            const RandomTrack made = random_track(seed, 160);
            const CliResult result = run_playable(testing::single(made.track).bytes(), c.options);
            ASSERT_EQ(result.status, 0);
            const tabcheck::ShownTab tracks = tabcheck::read_tab(result.out);
            ASSERT_EQ(tracks.size(), 1U);
            const tabcheck::ShownTrack& track = tracks.begin()->second;
            const std::vector<tabcheck::Frets>& shown = track.columns;
            ASSERT_EQ(shown.size(), made.columns.size());

            std::size_t missing = 0;
            std::size_t notes = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                SCOPED_TRACE(i);
                std::set<int> held;
                bool all_below = true;
                for (const int note : made.columns[i]) {
                    const int pitch = c.strings.pitch(note);
                    if (pitch >= 0) all_below = false;
                    if (pitch >= 0 && c.strings.playable(pitch)) held.insert(pitch);
                }
                std::set<int> shown_pitches;
                int low = 99;
                int high = -1;
                for (std::size_t st = 0; st < 6; ++st) {
                    const int fret = shown[i][st];
                    if (fret < 0) continue;
                    const int pitch = c.strings.open[st] + fret;
                    EXPECT_EQ(held.count(pitch), 1U) << "string " << st << " fret " << fret;
                    EXPECT_TRUE(shown_pitches.insert(pitch).second) << "pitch shown twice: " << pitch;
                    if (fret > 0) low = std::min(low, fret), high = std::max(high, fret);
                }
                // One hand: its four frets and a stretch on either side.
                if (high > 0) {
                    EXPECT_LE(high - low, 5);
                }
                // A lone note some string plays is always shown.
                if (held.size() == 1 && made.columns[i].size() == 1) {
                    EXPECT_EQ(shown_pitches.size(), 1U);
                }
                if (held.empty()) {
                    // Nothing shown: the failure mark, on the low string when every note lay below it.
                    EXPECT_EQ(shown[i][all_below ? 5 : 0], tabcheck::failure_mark);
                }
                for (const int note : made.columns[i]) {
                    const int pitch = c.strings.pitch(note);
                    if (pitch < 0 || shown_pitches.count(pitch) == 0) ++missing;
                    ++notes;
                }
            }
            const std::string expected =
                missing == 0 ? ""
                             : "Notes not shown: " + std::to_string(missing) + " of " + std::to_string(notes) + ".";
            EXPECT_EQ(track.not_shown, expected);
        }
    }
}

// The tab with every string cell and the channel line blanked out, and the
// count of notes not shown left out: the layout alone.
std::string layout_of(const std::string& out, bool channel_line)
{
    std::string layout;
    std::size_t block_line = 0;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("Notes not shown: ", 0) == 0) continue;
        const bool in_block = block_line > 0 || is_tab_line(line);
        if (!in_block || line.empty()) {
            block_line = 0;
            layout += line + "\n";
            continue;
        }
        std::string masked = line;
        if (block_line < 6 || (channel_line && block_line == 6)) {
            for (char& ch : masked) {
                if (ch != '|') ch = '.';
            }
        }
        layout += masked + "\n";
        ++block_line;
    }
    return layout;
}

TEST(PlayableFingering, LaysTracksOutInTheNearestFretsColumnsBarsAndLines)
{
    const std::vector<std::vector<std::string>> option_sets = {
        {}, {"-c", "10"}, {"-l", "-s"}, {"-f", "-t", "7", "-c", "23"}, {"-g", "3", "-l", "-c", "50"}};
    std::vector<Bytes> files;
    files.push_back(midiwriter::synthetic_file(4000, 3, 7));
    files.push_back(midiwriter::synthetic_file(900, 1, 8));
    for (std::uint32_t seed = 11; seed <= 13; ++seed)
        files.push_back(testing::single(random_track(seed, 300).track).bytes());
    {
        // A track without notes, one note, and notes with marks between other events.
        File file;
        Track empty;
        empty.name(0, "Tempo").tempo(0, 500000).end_of_track();
        Track lone;
        lone.note_on(0, 1, 64).end_of_track();
        Track marked;
        marked.note_on(0, 2, 64).control(0, 2, 7, 1).chord(400, 3, {60, 64, 67}).program(0, 3, 5).end_of_track();
        file.tracks = {empty, lone, marked};
        files.push_back(file.bytes());
    }
    for (const std::vector<std::string>& options : option_sets) {
        for (std::size_t f = 0; f < files.size(); ++f) {
            SCOPED_TRACE(::testing::Message() << "file " << f << ", options " << options.size());
            const CliResult nearest = run_nearest(files[f], options);
            const CliResult playable = run_playable(files[f], options);
            EXPECT_EQ(playable.status, nearest.status);
            const bool channel_line = std::find(options.begin(), options.end(), "-l") != options.end();
            EXPECT_EQ(layout_of(playable.out, channel_line), layout_of(nearest.out, channel_line));
        }
    }
}

// The traces a -d run writes for each note, and where blocks fall among them.
std::vector<std::string> traces_and_blocks(const std::string& out)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("Note = ", 0) == 0 || line.rfind("current_ticks ", 0) == 0) kept.push_back(line);
        if (is_tab_line(line)) kept.push_back("tab");
    }
    return kept;
}

TEST(PlayableFingering, TracesEachNoteAsTheNearestFretDoes)
{
    const Bytes file = testing::single(random_track(21, 60).track).bytes();
    const CliResult nearest = run_nearest(file, {"-d", "-c", "10"});
    const CliResult playable = run_playable(file, {"-d", "-c", "10"});
    EXPECT_EQ(playable.status, 0);
    EXPECT_GT(traces_and_blocks(nearest.out).size(), 180U);
    EXPECT_EQ(traces_and_blocks(playable.out), traces_and_blocks(nearest.out));
}

std::string tab_of(const std::string& out)
{
    const std::size_t start = out.find("Track 1:\n");
    return start == std::string::npos ? out : out.substr(start);
}

struct GoldenCase {
    const char* what;
    Track track;
    std::vector<std::string> options;
    std::string nearest;  // the tab from "Track 1:" on, as the nearest fret shows it
    std::string playable; // and as this fingering does
};

// General MIDI programs, counted from 0 as the file holds them.
constexpr int acoustic_guitar_program = 25; // steel strings
constexpr int electric_guitar_program = 29; // overdriven
constexpr int bass_program = 33;            // electric bass, fingered
constexpr int violin_program = 40;

// A riff over the open low E, E F E G E A E Bb E C E D, after the program
// change `program` (-1: none).
Track riff(int program)
{
    Track track;
    if (program >= 0) track.program(0, 1, program);
    std::uint32_t dt = 0;
    for (const int note : {53, 55, 57, 58, 60, 62}) {
        track.note_on(dt, 1, 52).note_on(96, 1, note);
        dt = 96;
    }
    return track.end_of_track();
}

std::vector<GoldenCase> golden_cases()
{
    std::vector<GoldenCase> cases;
    {
        // G B C: the nearest fret puts C on the B string over the open B; one
        // hand holds all three with G and C at the fifth fret.
        Track track;
        track.chord(0, 1, {67, 71, 72}).end_of_track();
        // clang-format off
        cases.push_back({"a chord the nearest fret loses a note of", track, {},
                         "Track 1:\n" + block({"|--" "---" "--|", "|V-" "-1-" "-V|", "|E-" "-0-" "-E|",
                                               "|L-" "---" "-L|", "|M-" "---" "-M|", "|--" "---" "--|"}),
                         "Track 1:\n" + block({"|--" "---" "--|", "|V-" "-0-" "-V|", "|E-" "-5-" "-E|",
                                               "|L-" "-5-" "-L|", "|M-" "---" "-M|", "|--" "---" "--|"})});
        // clang-format on
    }
    {
        // E major in the first position, all six strings, and an F barre.
        Track track;
        track.chord(0, 1, {52, 59, 64, 68, 71, 76}).chord(96, 1, {53, 60, 65, 69, 72, 77}).end_of_track();
        // clang-format off
        cases.push_back({"open E major and the F barre", track, {"-h"},
                         "Track 1:\n" + block({"|--" "-0-" "-1-" "--|", "|V-" "-0-" "-1-" "-V|",
                                               "|E-" "-1-" "-2-" "-E|", "|L-" "-2-" "-3-" "-L|",
                                               "|M-" "-2-" "-3-" "-M|", "|--" "-0-" "-1-" "--|",
                                               "..." ".E." ".F." "..."}),
                         "Track 1:\n" + block({"|--" "-0-" "-1-" "--|", "|V-" "-0-" "-1-" "-V|",
                                               "|E-" "-1-" "-2-" "-E|", "|L-" "-2-" "-3-" "-L|",
                                               "|M-" "-2-" "-3-" "-M|", "|--" "-0-" "-1-" "--|",
                                               "..." ".E." ".F." "..."})});
        // clang-format on
    }
    {
        // G and C an octave up, back and forth: the nearest fret starts at the
        // third fret and then moves to the eighth; one hand at the fourth
        // position plays all four at the eighth fret.
        Track track;
        track.note_on(0, 1, 79).note_on(96, 1, 84).note_on(96, 1, 79).note_on(96, 1, 84).end_of_track();
        // clang-format off
        cases.push_back({"a phrase in one position", track, {},
                         "Track 1:\n" + block({"|--" "-3-" "-8-" "---" "-8-" "--|",
                                               "|V-" "---" "---" "-8-" "---" "-V|",
                                               "|E-" "---" "---" "---" "---" "-E|",
                                               "|L-" "---" "---" "---" "---" "-L|",
                                               "|M-" "---" "---" "---" "---" "-M|",
                                               "|--" "---" "---" "---" "---" "--|"}),
                         "Track 1:\n" + block({"|--" "---" "-8-" "---" "-8-" "--|",
                                               "|V-" "-8-" "---" "-8-" "---" "-V|",
                                               "|E-" "---" "---" "---" "---" "-E|",
                                               "|L-" "---" "---" "---" "---" "-L|",
                                               "|M-" "---" "---" "---" "---" "-M|",
                                               "|--" "---" "---" "---" "---" "--|"})});
        // clang-format on
    }
    {
        // A minor pentatonic up two octaves, A to C: the nearest fret starts
        // on open strings and climbs to the eighth fret of the top string; a
        // guitarist plays it all in the fifth position, two notes a string.
        Track track;
        int dt = 0;
        for (const int note : {57, 60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84}) {
            track.note_on(static_cast<std::uint32_t>(dt), 1, note);
            dt = 96;
        }
        track.end_of_track();
        // clang-format off
        cases.push_back({"a pentatonic run in the fifth position", track, {},
                         "Track 1:\n" + block({"|--------------|" ".|------------|" ".|-0--3--5--8---|",
                                               "|V-------------|" ".|-------1--3-|" ".|-------------V|",
                                               "|E-------------|" ".|-0--2-------|" ".|-------------E|",
                                               "|L--------0--2-|" ".|------------|" ".|-------------L|",
                                               "|M--0--3-------|" ".|------------|" ".|-------------M|",
                                               "|--------------|" ".|------------|" ".|--------------|"}),
                         "Track 1:\n" + block({"|--------------|" ".|------------|" ".|-------5--8---|",
                                               "|V-------------|" ".|------------|" ".|-5--8--------V|",
                                               "|E-------------|" ".|-------5--7-|" ".|-------------E|",
                                               "|L-------------|" ".|-5--7-------|" ".|-------------L|",
                                               "|M--------5--7-|" ".|------------|" ".|-------------M|",
                                               "|---5--8-------|" ".|------------|" ".|--------------|"})});
        // clang-format on
    }
    {
        // Power chords, root, fifth and octave: F5, G5, A#5 and C5. The
        // nearest fret reaches for open strings across muted ones; a
        // guitarist moves one shape, on the low strings, then across.
        Track track;
        std::uint32_t dt = 0;
        for (const int root : {53, 55, 58, 60}) {
            track.note_on(dt, 1, root).note_on(0, 1, root + 7).note_on(0, 1, root + 12);
            dt = 96;
        }
        track.end_of_track();
        // clang-format off
        cases.push_back({"a power-chord line fretted as one shape", track, {},
                         "Track 1:\n" + block({"|----------------|",
                                               "|V-----------1--V|",
                                               "|E-----0--3--0--E|",
                                               "|L--3--0--3-----L|",
                                               "|M--3-----1--3--M|",
                                               "|---1--3---------|"}),
                         "Track 1:\n" + block({"|----------------|",
                                               "|V--------------V|",
                                               "|E--------3--5--E|",
                                               "|L--3--5--3--5--L|",
                                               "|M--3--5--1--3--M|",
                                               "|---1--3---------|"})});
        // clang-format on
    }
    {
        // 40 lies below the strings and 99 above every fret; 64 and 62 are
        // shown. Channels tell which note the channel line took.
        Track track;
        track.note_on(0, 1, 40)
            .note_on(0, 2, 64)
            .note_on(0, 3, 99)
            .note_on(96, 4, 40)
            .note_on(96, 5, 99)
            .end_of_track();
        // clang-format off
        cases.push_back({"notes no string can show", track, {"-l"},
                         "Track 1:\n" + block({"|--" "-?-" "---" "-?-" "--|", "|V-" "---" "---" "---" "-V|",
                                               "|E-" "---" "---" "---" "-E|", "|L-" "---" "---" "---" "-L|",
                                               "|M-" "---" "---" "---" "-M|", "|--" "---" "-?-" "---" "--|",
                                               "..." ".2." "..." "..." "..."}),
                         "Track 1:\n" + block({"|--" "---" "---" "-?-" "--|", "|V-" "---" "---" "---" "-V|",
                                               "|E-" "---" "---" "---" "-E|", "|L-" "-2-" "---" "---" "-L|",
                                               "|M-" "---" "---" "---" "-M|", "|--" "---" "-?-" "---" "--|",
                                               "..." ".2." "..." "..." "..."}) +
                             "Notes not shown: 4 of 5.\n"});
        // clang-format on
    }
    {
        // Folded, 40 is the open low string and 99 the eleventh fret of the top one.
        Track track;
        track.note_on(0, 1, 40).note_on(96, 1, 99).end_of_track();
        // clang-format off
        cases.push_back({"folding shows them", track, {"-f"},
                         "Track 1:\n" + block({"|--" "---" "-11" "--|", "|V-" "---" "---" "-V|",
                                               "|E-" "---" "---" "-E|", "|L-" "---" "---" "-L|",
                                               "|M-" "---" "---" "-M|", "|--" "-0-" "---" "--|"}),
                         "Track 1:\n" + block({"|--" "---" "-11" "--|", "|V-" "---" "---" "-V|",
                                               "|E-" "---" "---" "-E|", "|L-" "---" "---" "-L|",
                                               "|M-" "---" "---" "-M|", "|--" "-0-" "---" "--|"})});
        // clang-format on
    }
    {
        // An A major chord with a capo at the second fret: the G shape a
        // player reads, 3-2-0-0-0-3 from the low string, named by its sound.
        Track track;
        track.chord(0, 1, {57, 61, 64, 69, 73, 81}).end_of_track();
        const std::string g_shape =
            "Track 1:\nCapo: 2.\n" +
            block({"|---3---|", "|V--0--V|", "|E--0--E|", "|L--0--L|", "|M--2--M|", "|---3---|", "....A...."});
        cases.push_back({"a G shape behind a capo", track, {"--capo=2", "-h"}, g_shape, g_shape});
    }
    {
        // A re-entrant tuning, the bottom line a fourth above the one over
        // it: A#4 and C5 lie above its lowest string, A4, not below the bottom
        // line's D5; G4 lies below them all.
        Track track;
        track.note_on(0, 1, 57).note_on(96, 1, 58).note_on(96, 1, 62).note_on(96, 1, 55).note_on(96, 1, 60);
        track.end_of_track();
        const std::string low_a = block({"|--------------|"
                                         ".|-----|",
                                         "|V-------------|"
                                         ".|----V|",
                                         "|E-------------|"
                                         ".|----E|",
                                         "|L--------0----|"
                                         ".|----L|",
                                         "|M--0--1-------|"
                                         ".|-3--M|",
                                         "|------------?-|"
                                         ".|-----|"});
        cases.push_back({"a re-entrant tuning",
                         track,
                         {"--tuning=D5,A4,D5,G5,B5,E6"},
                         "Track 1:\n" + low_a,
                         "Track 1:\n" + low_a + "Notes not shown: 1 of 5.\n"});
    }
    // E F E G E A E Bb E C E D over the open low E: on an acoustic guitar
    // (as with no program, or any not a guitar's) the hand stays in the
    // first position and takes the A and D open; on an electric one it keeps
    // the open low E, the pedal, and frets the A and D at the fifth fret.
    const std::string riff_nearest =
        "Track 1:\n" +
        block({"|--------------|.|------------|.|--------------|", "|V-------------|.|------------|.|-------------V|",
               "|E-------------|.|------------|.|-------------E|", "|L-------------|.|------------|.|----------0--L|",
               "|M-------------|.|----0-----1-|.|----3--------M|",
               "|---0--1--0--3-|.|-0-----0----|.|-0-----0------|"});
    const std::string riff_open_a_and_d = riff_nearest;
    const std::string riff_fretted =
        "Track 1:\n" +
        block({"|--------------|.|------------|.|--------------|", "|V-------------|.|------------|.|-------------V|",
               "|E-------------|.|------------|.|-------------E|", "|L-------------|.|------------|.|-------------L|",
               "|M-------------|.|----------1-|.|----3-----5--M|",
               "|---0--1--0--3-|.|-0--5--0----|.|-0-----0------|"});
    for (const auto& [what, program, playable] :
         {std::tuple{"an electric riff over the open low E", electric_guitar_program, riff_fretted},
          std::tuple{"the same riff on an acoustic guitar", acoustic_guitar_program, riff_open_a_and_d},
          std::tuple{"the same riff with no program", -1, riff_open_a_and_d},
          std::tuple{"the same riff on a violin", violin_program, riff_open_a_and_d}})
        cases.push_back({what, riff(program), {}, riff_nearest, playable});
    {
        // A B C D E F and back on a bass, from the fifth fret of its low
        // string: the nearest fret takes the open A and D strings; from the
        // fifth fret up a bass player's hand covers four frets, one finger a
        // fret, and plays it all in the fifth position.
        Track track;
        track.program(0, 1, bass_program);
        std::uint32_t dt = 0;
        for (const int note : {45, 47, 48, 50, 52, 53, 52, 50, 48, 47, 45}) {
            track.note_on(dt, 1, note);
            dt = 96;
        }
        track.end_of_track();
        // clang-format off
        cases.push_back({"a bass line in the fifth position, one finger a fret", track, {"--tuning=bass"},
                         "Track 1:\n" + block({"|--------------|.|------------|.|-----------|",
                                               "|VE----------0-|.|-2--3--2--0-|.|---------VE|",
                                               "|LM-0--2--3----|.|------------|.|-3--2--0-LM|",
                                               "|--------------|.|------------|.|-----------|"}),
                         "Track 1:\n" + block({"|--------------|.|------------|.|-----------|",
                                               "|VE------------|.|------------|.|---------VE|",
                                               "|LM----------5-|.|-7--8--7--5-|.|---------LM|",
                                               "|---5--7--8----|.|------------|.|-8--7--5---|"})});
        // clang-format on
    }
    {
        // G# G F# G A G on the low string of a bass: low on the neck its
        // frets lie wide, and the hand at the second fret covers three; the
        // low string's fifth fret would be a stretch past them, and the A is
        // taken open.
        Track track;
        track.program(0, 1, bass_program);
        std::uint32_t dt = 0;
        for (const int note : {44, 43, 42, 43, 45, 43}) {
            track.note_on(dt, 1, note);
            dt = 96;
        }
        track.end_of_track();
        const std::string low = "Track 1:\n" + block({"|--------------|.|--------|", "|VE------------|.|------VE|",
                                                      "|LM------------|.|-0----LM|", "|---4--3--2--3-|.|----3---|"});
        cases.push_back({"a bass line low on the neck, three frets to the hand", track, {"--tuning=bass"}, low, low});
    }
    return cases;
}

TEST(PlayableFingering, GoldenCasesBesideTheNearestFret)
{
    for (const GoldenCase& c : golden_cases()) {
        SCOPED_TRACE(c.what);
        const Bytes file = testing::single(c.track).bytes();
        const CliResult nearest = run_nearest(file, c.options);
        const CliResult playable = run_playable(file, c.options);
        EXPECT_EQ(nearest.status, 0);
        EXPECT_EQ(playable.status, 0);
        EXPECT_EQ(tab_of(nearest.out), c.nearest + "\n");
        EXPECT_EQ(tab_of(playable.out), c.playable + "\n");
    }
}

// The frets of each track's notes in a JSON document, in order, by track number.
std::map<int, std::vector<std::pair<int, int>>> json_frets(const std::string& document)
{
    std::map<int, std::vector<std::pair<int, int>>> frets;
    const tabcheck::JsonValue parsed = tabcheck::parse_json(document);
    for (const tabcheck::JsonValue& track : parsed["tracks"].array()) {
        auto& notes = frets[static_cast<int>(track["number"].number())];
        for (const tabcheck::JsonValue& note : track["notes"].array())
            notes.push_back({static_cast<int>(note["string"].number()), static_cast<int>(note["fret"].number())});
    }
    return frets;
}

// A run keeps each column's costs for the tracks after, worked out with one
// track's weights: a track after one of another instrument, with the same
// columns, is fingered as it is alone, in the tab and in the document.
TEST(PlayableFingering, EachTrackIsFingeredWithItsOwnInstrumentsWeights)
{
    const Track electric = riff(electric_guitar_program);
    const Track acoustic = riff(acoustic_guitar_program);
    const auto alone = [](const Track& track) {
        const Bytes file = testing::single(track).bytes();
        return std::pair{tabcheck::read_tab(run_playable(file).out).at(1).columns,
                         json_frets(run_playable(file, {"--format=json"}).out).at(1)};
    };
    const auto [electric_tab, electric_json] = alone(electric);
    const auto [acoustic_tab, acoustic_json] = alone(acoustic);
    ASSERT_NE(electric_tab, acoustic_tab);
    ASSERT_NE(electric_json, acoustic_json);
    for (const bool electric_first : {false, true}) {
        SCOPED_TRACE(electric_first ? "electric first" : "acoustic first");
        File file;
        file.tracks =
            electric_first ? std::vector<Track>{electric, acoustic} : std::vector<Track>{acoustic, electric};
        const int electric_number = electric_first ? 1 : 2;
        const int acoustic_number = 3 - electric_number;
        const tabcheck::ShownTab tab = tabcheck::read_tab(run_playable(file.bytes()).out);
        EXPECT_EQ(tab.at(electric_number).columns, electric_tab);
        EXPECT_EQ(tab.at(acoustic_number).columns, acoustic_tab);
        const auto json = json_frets(run_playable(file.bytes(), {"--format=json"}).out);
        EXPECT_EQ(json.at(electric_number), electric_json);
        EXPECT_EQ(json.at(acoustic_number), acoustic_json);
    }
}

std::string read_fixture(const std::string& name)
{
    std::ifstream in(std::string(FRETSCRIBE_SOURCE_DIR) + "/../tests/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Random chords of one to twelve notes (tests/fixtures/random_chords.py 42
// 200), tabbed by the hand model with its weights as they stand, every hand
// step taken and every chord searched: what later shortcuts must print still.
TEST(PlayableFingering, SameTabAsTheFullPlanOnRandomChords)
{
    const std::string midi = read_fixture("random-chords.mid");
    ASSERT_FALSE(midi.empty());
    const Bytes file(midi.begin(), midi.end());
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "random-chords.playable.txt"},
        {{"-f", "-t", "3", "-g", "1", "-l"}, "random-chords.playable-f-t3-g1-l.txt"},
    };
    for (const auto& [options, expected] : cases) {
        SCOPED_TRACE(expected);
        std::vector<std::string> args = options;
        args.push_back("--fingering=playable");
        args.push_back("random-chords.mid");
        const CliResult result = testing::run_on_bytes(args, file);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, read_fixture(expected));
    }
}

// A number after `"name": ` in a line of JSON, or -1.
int json_number(const std::string& line, const std::string& name)
{
    const std::size_t at = line.find("\"" + name + "\": ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 4));
}

// Excerpts a player recorded string by string (GuitarSet: Xi, Bittner,
// Pauwels, Ye, Bello, ISMIR 2018, CC BY 4.0), kept beside the project's
// trees when they are there. Every note must be shown, and this many in a
// hundred on the string and fret the player chose.
TEST(PlayableFingering, AgreesWithAPlayerOnRecordedExcerpts)
{
    const std::filesystem::path folder =
        std::filesystem::path(FRETSCRIBE_SOURCE_DIR) / ".." / ".." / "shared" / "human-tab";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no recorded excerpts at " << folder;
    struct Excerpt {
        const char* name;
        int least_percent;
    };
    for (const Excerpt excerpt :
         {Excerpt{"guitarset_00_BN1-129-Eb_comp", 90}, Excerpt{"guitarset_00_BN1-129-Eb_solo", 60}}) {
        SCOPED_TRACE(excerpt.name);
        // The notes by onset, as the program's columns hold them: string (0 the highest) and fret.
        std::vector<std::pair<int, std::vector<std::pair<int, int>>>> onsets;
        std::ifstream json(folder / (std::string(excerpt.name) + ".json"));
        std::size_t notes = 0;
        for (std::string line; std::getline(json, line);) {
            if (line.find("\"type\": \"note\"") == std::string::npos) continue;
            const int tick = json_number(line, "tick");
            if (onsets.empty() || onsets.back().first != tick) onsets.push_back({tick, {}});
            onsets.back().second.push_back({json_number(line, "string") - 1, json_number(line, "fret")});
            ++notes;
        }
        ASSERT_GT(notes, 50U);
        const std::string midi = testing::read_file((folder / (std::string(excerpt.name) + ".plus12.mid")).string());
        const CliResult result = run_playable(Bytes(midi.begin(), midi.end()));
        ASSERT_EQ(result.status, 0);
        const tabcheck::ShownTab tracks = tabcheck::read_tab(result.out);
        ASSERT_EQ(tracks.size(), 1U);
        const tabcheck::ShownTrack& track = tracks.begin()->second;
        EXPECT_EQ(track.not_shown, "");
        const std::vector<tabcheck::Frets>& shown = track.columns;
        ASSERT_EQ(shown.size(), onsets.size());
        std::size_t agreed = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (const auto& [string, fret] : onsets[i].second) {
                if (shown[i][static_cast<std::size_t>(string)] == fret) ++agreed;
            }
        }
        EXPECT_GE(agreed * 100, notes * static_cast<std::size_t>(excerpt.least_percent))
            << agreed << " of " << notes << " notes where the player put them";
    }
}

} // namespace
} // namespace fretscribe
