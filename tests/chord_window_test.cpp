// --chord-window: onsets close together join the column of the first, each
// moved note keeping its end; auto's window from the division and the grid of
// the file's onsets; and a strummed progression as one column a chord in the
// tab, with either fingering.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midiwriter/description.h"
#include "midiwriter/midi_writer.h"
#include "music/chord_window.h"
#include "support/run_cli.h"
#include "support/stored_notes.h"
#include "tabcheck/json_value.h"
#include "tabcheck/tab_columns.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using testing::Note;

// A track as stored: each note's delta time, channel and mark, and its
// length when times are kept (none for the text).
struct StoredTrack {
    std::vector<Note> notes;
    std::vector<std::uint32_t> durations;
};

MusicDb db_of(const std::vector<StoredTrack>& tracks)
{
    MusicDb db;
    for (const StoredTrack& stored : tracks) {
        track_node& track = db.music_db.emplace_back();
        for (const Note& note : stored.notes) {
            track.atoms
                .push_back(note.dt, static_cast<std::uint8_t>(note.note), static_cast<std::uint8_t>(note.channel))
                .set_special(note.special);
        }
        track.durations = stored.durations;
    }
    return db;
}

TEST(ChordWindow, NotesJoinTheFirstOnsetOfTheirColumnAndKeepTheirEnds)
{
    constexpr std::uint32_t most = 0xFFFFFFFFU;
    struct Case {
        std::string what;
        std::uint32_t window;
        StoredTrack before;
        StoredTrack after;
    };
    const std::vector<Case> cases = {
        {"the window's last tick joins, the next does not",
         6,
         {{{10, 60, 1, ' '}, {2, 64, 1, ' '}, {4, 67, 1, 'C'}, {1, 70, 1, ' '}}, {90, 80, 70, 60}},
         {{{10, 60, 1, ' '}, {0, 64, 1, ' '}, {0, 67, 1, 'C'}, {7, 70, 1, ' '}}, {90, 82, 76, 60}}},
        {"the window counts from a column's first onset, not from the note before",
         5,
         {{{0, 60, 1, ' '}, {4, 64, 1, ' '}, {4, 67, 1, ' '}, {4, 72, 1, ' '}}, {20, 20, 20, 20}},
         {{{0, 60, 1, ' '}, {0, 64, 1, ' '}, {8, 67, 1, ' '}, {0, 72, 1, ' '}}, {20, 24, 20, 24}}},
        {"notes of every channel of the track join, each keeping its channel",
         29,
         {{{0, 52, 1, ' '}, {12, 59, 2, ' '}, {3, 64, 10, ' '}, {0, 64, 1, ' '}}, {480, 468, 465, 465}},
         {{{0, 52, 1, ' '}, {0, 59, 2, ' '}, {0, 64, 10, ' '}, {0, 64, 1, ' '}}, {480, 480, 480, 480}}},
        {"a long delta time after a moved note grows by what it moved",
         5,
         {{{0, 60, 1, ' '}, {3, 64, 1, ' '}, {70000, 67, 1, ' '}, {65535, 72, 1, ' '}}, {1, 1, 1, 1}},
         {{{0, 60, 1, ' '}, {0, 64, 1, ' '}, {70003, 67, 1, ' '}, {65535, 72, 1, ' '}}, {1, 4, 1, 1}}},
        {"the text keeps no lengths, and none are made",
         5,
         {{{96, 60, 1, ' '}, {5, 64, 1, 'P'}, {0, 67, 1, ' '}}, {}},
         {{{96, 60, 1, ' '}, {0, 64, 1, 'P'}, {0, 67, 1, ' '}}, {}}},
        {"a time of 32 bits after a moved note: the column starts early, a length saturates",
         5,
         {{{0, 60, 1, ' '}, {5, 64, 1, ' '}, {most, 67, 1, ' '}, {1, 72, 1, ' '}}, {7, 2, most - 2, 9}},
         {{{0, 60, 1, ' '}, {0, 64, 1, ' '}, {most, 67, 1, ' '}, {0, 72, 1, ' '}}, {7, 7, most, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MusicDb db = db_of({c.before});
        join_near_onsets(db, c.window);
        EXPECT_EQ(testing::notes_of(db.music_db[0].atoms), c.after.notes);
        EXPECT_EQ(db.music_db[0].durations, c.after.durations);
        // A window of none leaves every note as it was.
        MusicDb kept = db_of({c.before});
        join_near_onsets(kept, 0);
        EXPECT_EQ(testing::notes_of(kept.music_db[0].atoms), c.before.notes);
        EXPECT_EQ(kept.music_db[0].durations, c.before.durations);
    }
}

TEST(ChordWindow, EachTrackJoinsItsOwnNotes)
{
    // The second track's first note is 2 ticks after the first track's last.
    MusicDb db = db_of({{{{0, 60, 1, ' '}, {50, 64, 1, ' '}}, {}}, {{{52, 67, 2, ' '}, {3, 72, 2, ' '}}, {}}});
    join_near_onsets(db, 10);
    EXPECT_EQ(testing::notes_of(db.music_db[0].atoms), (std::vector<Note>{{0, 60, 1, ' '}, {50, 64, 1, ' '}}));
    EXPECT_EQ(testing::notes_of(db.music_db[1].atoms), (std::vector<Note>{{52, 67, 2, ' '}, {0, 72, 2, ' '}}));
}

TEST(ChordWindow, AutomaticWindowIsUnderA64thOrUnderTheFilesFinerGrid)
{
    struct Case {
        std::string what;
        std::uint32_t division;
        std::vector<std::vector<std::uint32_t>> tracks_dts;
        std::uint32_t window;
    };
    const std::vector<Case> cases = {
        {"96, played", 96, {{0, 3, 2, 91, 1}}, 5},
        {"480, played", 480, {{0, 3, 2, 475, 9}}, 29},
        {"960, played", 960, {{0, 3, 2, 955, 9}}, 59},
        {"480, on 16ths: coarser than a 64th", 480, {{0, 120, 240, 0, 360}}, 29},
        {"480, on 128ths", 480, {{0, 15, 15, 30, 0, 45}}, 14},
        {"480, on 64th triplets", 480, {{20, 40, 20}}, 19},
        {"96, on 128ths", 96, {{0, 3, 6, 3}}, 2},
        {"480, a step under a 256th is a player's unevenness", 480, {{0, 6, 12, 18}}, 29},
        {"96, a step of 2 ticks is a grid", 96, {{0, 2, 4}}, 1},
        {"the time before a track's first note is no step", 480, {{7, 15, 15}, {11, 30}}, 14},
        {"the grid is the whole file's", 960, {{0, 30, 30}, {0, 45}}, 14},
        {"no two onsets apart", 480, {{5, 0, 0}}, 29},
        {"a division without a 64th note", 15, {{0, 1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StoredTrack> tracks;
        for (const auto& dts : c.tracks_dts) {
            StoredTrack& track = tracks.emplace_back();
            for (const std::uint32_t dt : dts) track.notes.push_back({dt, 60, 1, ' '});
        }
        EXPECT_EQ(automatic_chord_window(db_of(tracks), c.division), c.window);
    }
}

Bytes fixture(const std::string& name)
{
    std::ifstream in(std::string(FRETSCRIBE_SOURCE_DIR) + "/../tests/fixtures/documents/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return midiwriter::build_description(text.str());
}

tabcheck::ShownTrack shown_track(const Bytes& midi, std::vector<std::string> options, int track = 1)
{
    options.push_back("song.mid");
    const testing::CliResult result = testing::run_on_bytes(options, midi);
    EXPECT_EQ(result.status, 0) << result.out;
    const tabcheck::ShownTab tab = tabcheck::read_tab(result.out);
    return tab.count(track) != 0 ? tab.at(track) : tabcheck::ShownTrack{};
}

// The frets of one chord of the progression, top line first (-1: nothing).
using tabcheck::Frets;
std::vector<int> chord_sizes(const std::vector<Frets>& columns)
{
    std::vector<int> sizes;
    for (const Frets& frets : columns) {
        int size = 0;
        for (const int fret : frets) size += fret >= 0;
        sizes.push_back(size);
    }
    return sizes;
}

TEST(ChordWindow, AStrummedProgressionIsOneColumnAChord)
{
    const Bytes strums = fixture("strummed.desc");
    const std::vector<int> chords{6, 5, 4, 6};
    // Without the option each onset is its own column, as the file has it.
    EXPECT_EQ(shown_track(strums, {}).columns.size(), 20U);
    for (const std::string fingering : {"--fingering=nearest", "--fingering=playable"}) {
        SCOPED_TRACE(fingering);
        for (const std::string window : {"--chord-window=auto", "--chord-window=16", "--chord-window=400"}) {
            SCOPED_TRACE(window);
            EXPECT_EQ(chord_sizes(shown_track(strums, {fingering, window}).columns), chords);
        }
        // A window narrower than a strum splits it: G's notes at 0 3 5 9 13 15.
        EXPECT_EQ(chord_sizes(shown_track(strums, {fingering, "--chord-window=8"}).columns),
                  (std::vector<int>{3, 3, 4, 1, 3, 1, 4, 2}));
    }
    // The nearest fingering's G, C, D and E minor, as a guitarist plays them.
    EXPECT_EQ(
        shown_track(strums, {"--chord-window=auto"}).columns,
        (std::vector<Frets>{{3, 0, 0, 0, 2, 3}, {0, 1, 0, 2, 3, -1}, {2, 3, 2, 0, -1, -1}, {0, 0, 0, 2, 2, 0}}));
}

TEST(ChordWindow, DocumentsJoinTheChordsAndKeepTheNotesEnds)
{
    const Bytes strums = fixture("strummed.desc");
    const testing::CliResult plain = testing::run_on_bytes({"--format=json", "song.mid"}, strums);
    const testing::CliResult joined =
        testing::run_on_bytes({"--format=json", "--chord-window=auto", "song.mid"}, strums);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(joined.status, 0);
    const tabcheck::JsonValue plain_document = tabcheck::parse_json(plain.out);
    const tabcheck::JsonValue joined_document = tabcheck::parse_json(joined.out);
    const tabcheck::JsonArray& read = plain_document["tracks"].array()[0]["notes"].array();
    const tabcheck::JsonArray& moved = joined_document["tracks"].array()[0]["notes"].array();
    ASSERT_EQ(read.size(), moved.size());
    const std::vector<double> chord_onsets{0, 962, 1920, 2881};
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        const double onset = moved[i]["onset"].number();
        const double column = moved[i]["column"].number();
        ASSERT_GE(column, 1);
        ASSERT_LE(column, 4);
        EXPECT_EQ(onset, chord_onsets[static_cast<std::size_t>(column) - 1]);
        EXPECT_EQ(onset + moved[i]["duration"].number(), read[i]["onset"].number() + read[i]["duration"].number());
        EXPECT_EQ(moved[i]["pitch"].number(), read[i]["pitch"].number());
        EXPECT_EQ(moved[i]["channel"].number(), read[i]["channel"].number());
    }
}

// A strum at `division` whose last note is one tick short of a 64th after its
// first, then a note a 64th after the first: auto joins the one, not the other.
TEST(ChordWindow, AutomaticWindowFollowsTheDivision)
{
    for (const std::uint16_t division : std::vector<std::uint16_t>{96, 480, 960}) {
        SCOPED_TRACE(division);
        const std::uint32_t sixty_fourth = division / 16U;
        Track track;
        track.note_on(0, 1, 52).note_on(1, 1, 59).note_on(sixty_fourth - 2, 1, 64);
        track.note_on(1, 1, 67).note_on(division, 1, 71).end_of_track();
        midiwriter::File file;
        file.format = 0;
        file.division = division;
        file.tracks.push_back(track);
        EXPECT_EQ(chord_sizes(shown_track(file.bytes(), {"--chord-window=auto"}).columns),
                  (std::vector<int>{3, 1, 1}));
    }
}

// Notes a 128th apart, as notation writes them (each pair on open strings): auto keeps each apart, where
// a window of a 64th would join them in pairs.
TEST(ChordWindow, AutomaticWindowKeepsAFinerGridApart)
{
    Track track;
    for (const int note : {52, 57, 62, 67, 71, 76, 59, 64}) track.note_on(note == 52 ? 0 : 15, 1, note);
    track.end_of_track();
    midiwriter::File file;
    file.format = 0;
    file.division = 480;
    file.tracks.push_back(track);
    EXPECT_EQ(chord_sizes(shown_track(file.bytes(), {"--chord-window=auto"}).columns), (std::vector<int>(8, 1)));
    EXPECT_EQ(chord_sizes(shown_track(file.bytes(), {"--chord-window=29"}).columns), (std::vector<int>(4, 2)));
}

// A strum with a note below the lowest string and a string struck twice: the
// playable fingering still counts the note it cannot show, of all the notes,
// and a unison the joined column sounds once is no note missing.
TEST(ChordWindow, NotesNotShownStillCountEveryNote)
{
    Track track;
    track.note_on(0, 1, 40).note_on(3, 1, 52).note_on(3, 1, 59).note_on(3, 1, 64).note_on(3, 1, 64);
    track.end_of_track();
    midiwriter::File file;
    file.format = 0;
    file.division = 480;
    file.tracks.push_back(track);
    const tabcheck::ShownTrack playable = shown_track(file.bytes(), {"--fingering=playable", "--chord-window=auto"});
    EXPECT_EQ(playable.columns, (std::vector<Frets>{{-1, -1, -1, 2, 2, 0}}));
    EXPECT_EQ(playable.not_shown, "Notes not shown: 1 of 5.");
    const tabcheck::ShownTrack nearest = shown_track(file.bytes(), {"--chord-window=auto"});
    EXPECT_EQ(chord_sizes(nearest.columns), (std::vector<int>{3}));
}

TEST(ChordWindow, TheTraceSaysTheWindow)
{
    const testing::CliResult result =
        testing::run_on_bytes({"-d", "-p", "--chord-window=auto", "song.mid"}, fixture("strummed.desc"));
    EXPECT_NE(result.out.find("Chord window: 29 ticks.\n"), std::string::npos);
    const testing::CliResult none = testing::run_on_bytes({"-d", "-p", "song.mid"}, fixture("strummed.desc"));
    EXPECT_EQ(none.out.find("Chord window"), std::string::npos);
}

} // namespace
} // namespace fretscribe
