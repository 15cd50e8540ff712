// The track and note store: one record per track chunk, the notes in the
// order read, the marks that go to the note stored last, and the note range.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "driver/tab.h"
#include "music/nadd.h"
#include "support/captured_run.h"
#include "support/run_cli.h"
#include "support/stored_notes.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::from_hex;
using midiwriter::Track;

using testing::Note;

// Reads the whole file from memory into g's store, as a run does before it prints.
void load(Program& g, const File& file)
{
    // The reader is only pointed at these bytes, so they stay in a local that outlives the read.
    // Closing the reader's file and then clearing file_bytes lets g be used after load returns,
    // with the store still filled.
    const midiwriter::Bytes bytes = file.bytes();
    g.reader.file_bytes = bytes;
    read_midi_file(g);
    g.reader.fp.close(); // the bytes go out of scope
    g.reader.file_bytes.reset();
}

// The stored notes of one track as plain values that compare with ==. An index past the last track
// throws from at(), so a test that expects a missing track fails instead of reading beyond the
// store.
std::vector<Note> notes(const Program& g, std::size_t track)
{
    return testing::notes_of(g.db.music_db.at(track).atoms);
}

// One character per stored note, in store order, with a space for a note that carries no mark.
// Comparing the whole vector therefore also checks how many notes the track holds.
std::vector<char> marks(const Program& g, std::size_t track)
{
    std::vector<char> out;
    for (const Note& n : notes(g, track)) out.push_back(n.special);
    return out;
}

// Each test gets its own run and so an empty store. The reference g is bound to run.g, so run has
// to be declared before it. The member load hides the free function of the same name, which is why
// the calls on another Program are qualified.
class Store : public ::testing::Test {
protected:
    void load(const File& file) { fretscribe::load(g, file); }
    testing::CapturedRun run;
    Program& g = run.g;
};

TEST_F(Store, StartsEmpty)
{
    EXPECT_TRUE(g.db.music_db.empty());
    EXPECT_EQ(g.db.current_track, nullptr);
    EXPECT_EQ(g.db.current_atom, nullptr);
    // The empty range is inverted, lowest 255 above highest 0, so that a first note such as 60
    // lowers one and raises the other, and both become 60. A store without notes keeps 255 and 0.
    EXPECT_EQ(g.db.lowest_note, 255);
    EXPECT_EQ(g.db.highest_note, 0);
    EXPECT_EQ(empty_tracks(g.db), 0);
    add_special(g.db, 'C'); // before any note the mark is dropped
    EXPECT_EQ(g.db.current_atom, nullptr);
}

TEST_F(Store, NoteBeforeAnyTrackIsAnError)
{
    EXPECT_THROW(add_note(g.db, g.settings, g.console, 0, 60, 1), FatalExit);
    EXPECT_EQ(run.output(), "ERROR: Uninitalized track !!!!\n");
}

TEST_F(Store, NoteRecordKeepsTheLow8BitsAndTracesItsChannel)
{
    g.settings.debug = 1;
    add_track(g.db, g.console);
    // 300 is 256 + 44, so the record holds note 44 while the range still sees 300. The arguments
    // after the console are delta time, note and channel.
    add_note(g.db, g.settings, g.console, 7, 300, 3);
    // A large delta time, to show that the time is stored in full while the note is cut to 8 bits.
    add_note(g.db, g.settings, g.console, 0x12345678U, 45, 16);
    EXPECT_EQ(notes(g, 0), (std::vector<Note>{{7, 300 & 0xFF, 3, ' '}, {0x12345678U, 45, 16, ' '}}));
    // The range is kept in 16 bits, from the value passed in.
    EXPECT_EQ(g.db.lowest_note, 45);
    EXPECT_EQ(g.db.highest_note, 300);
    EXPECT_EQ(run.output(), "CH = 3.\nCH = 16.\n");
}

TEST_F(Store, NotesKeepTheOrderRead)
{
    // Running status, a silent note-on whose time stays pending, and a chord
    // whose notes share delta time 0 and are not sorted.
    Track track;
    track.running_status(true)
        .note_on(0, 1, 60)
        .note_on(96, 1, 62)
        .note_on(10, 1, 62, 0)
        .chord(20, 16, {67, 64, 60})
        .end_of_track();
    File file;
    file.tracks.push_back(track);
    load(file);
    ASSERT_EQ(g.db.music_db.size(), 1U);
    // The silent note-on at 10 stores no record, but its time is carried over: the first chord
    // note gets 10 + 20 = 30. The other two follow at 0 in the order given, 67, 64, 60.
    EXPECT_EQ(notes(g, 0),
              (std::vector<Note>{
                  {0, 60, 1, ' '}, {96, 62, 1, ' '}, {30, 67, 16, ' '}, {0, 64, 16, ' '}, {0, 60, 16, ' '}}));
}

TEST_F(Store, NoteRangeAndEmptyTracks)
{
    struct Case {
        const char* what;
        std::vector<Track> tracks;
        std::int16_t lowest, highest, empty;
    };
    // Each row gives the expected lowest note, highest note and number of tracks without a stored
    // note. In the second row the notes are 64, 40, 70 and 50, hence 40 and 70, and the
    // program-only track is the one empty track. In the raw bytes, 00 is the delta time, 90 a
    // note-on for channel 1, C8 the note 200 and 40 a velocity that is not zero. Silent note-ons
    // and note-offs leave the range untouched.
    const std::vector<Case> cases{
        {"one note sets both", {Track().note_on(0, 1, 60)}, 60, 60, 0},
        {"over all tracks",
         {Track().note_on(0, 1, 64).note_on(0, 1, 40), Track().program(0, 1, 5),
          Track().note_on(0, 2, 70).note_on(0, 2, 50)},
         40,
         70,
         1},
        // Data bytes are taken as they come, so a note can lie above 127.
        {"note above 127", {Track().note_on(0, 1, 60).raw(from_hex("00 90 C8 40"))}, 60, 200, 0},
        {"no sounding note",
         {Track().note_on(0, 1, 60, 0), Track().note_off(0, 1, 60).control(0, 1, 7, 1), Track().tempo(0, 500000)},
         255,
         0,
         3},
        {"no track", {}, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each row, because the range and the tracks would otherwise add up from one
        // row to the next.
        testing::CapturedRun fresh_run;
        Program& fresh = fresh_run.g;
        File file;
        file.tracks = c.tracks;
        fretscribe::load(fresh, file);
        EXPECT_EQ(fresh.db.music_db.size(), c.tracks.size());
        EXPECT_EQ(fresh.db.lowest_note, c.lowest);
        EXPECT_EQ(fresh.db.highest_note, c.highest);
        EXPECT_EQ(empty_tracks(fresh.db), c.empty);
    }
}

TEST_F(Store, MarksGoToTheNoteStoredLast)
{
    struct Case {
        const char* what;
        Track track;
        std::vector<char> marks;
    };
    // Every call builds a new track holding just note 60, so the events chained on in one row
    // cannot reach another row.
    const auto note = [] { return Track().note_on(0, 1, 60); };
    // A mark overwrites the one before it on the same note: C and then P leaves P. In the silent
    // note-on row, 62 stores nothing, so the pitch wheel still finds note 60 and turns its C into
    // W. A mark sent before any note has no record to go to and is lost, so the note that follows
    // keeps its space.
    const std::vector<Case> cases{
        {"none", note(), {' '}},
        {"poly pressure", note().poly_pressure(0, 1, 60, 9), {'A'}},
        {"control change", note().control(0, 1, 7, 9), {'C'}},
        {"program change", note().program(0, 1, 9), {'P'}},
        {"channel pressure", note().channel_pressure(0, 1, 9), {'V'}},
        {"pitch wheel", note().pitch_wheel(0, 1, 9), {'W'}},
        {"two control changes", note().control(0, 1, 7, 9).control(0, 1, 10, 9), {'C'}},
        {"the later mark wins", note().control(0, 1, 7, 9).program(0, 1, 9), {'P'}},
        {"on another channel too", note().control(0, 9, 7, 9), {'C'}},
        {"before the first note", Track().control(0, 1, 7, 9).note_on(0, 1, 60), {' '}},
        {"until the next note", note().program(0, 1, 9).note_on(0, 1, 62), {'P', ' '}},
        {"not from other events",
         note().note_off(0, 1, 60).note_on(0, 1, 62, 0).sysex(0, {0xF7}).tempo(0, 1).text(0, "x"),
         {' '}},
        {"silent note-on leaves it with the note before",
         note().control(0, 1, 7, 9).note_on(0, 1, 62, 0).pitch_wheel(0, 1, 9),
         {'W'}},
        // The byte count ends inside the control change; the mark is set all the same.
        {"event cut short", note().raw(from_hex("00 B0")), {'C'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::CapturedRun fresh_run;
        Program& fresh = fresh_run.g;
        File file;
        file.tracks.push_back(c.track);
        fretscribe::load(fresh, file);
        EXPECT_EQ(marks(fresh, 0), c.marks);
    }
}

TEST_F(Store, MarksReachBackAcrossTracks)
{
    // A track's events before its own first note mark the last note of the
    // most recent earlier track with notes.
    File file;
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track());
    file.tracks.push_back(Track().note_on(0, 1, 62).note_on(0, 1, 64).end_of_track());
    file.tracks.push_back(Track().program(0, 1, 9).note_on(0, 1, 65).end_of_track());
    file.tracks.push_back(Track().control(0, 1, 7, 9).end_of_track());
    file.tracks.push_back(Track().tempo(0, 500000).end_of_track());
    // The program change in the third track marks 64, the last note of the second, with P. The
    // control change in the fourth marks 65 in the third with C. Tempo sets no mark, and the last
    // two tracks are the empty ones.
    load(file);
    EXPECT_EQ(marks(g, 0), (std::vector<char>{' '}));
    EXPECT_EQ(marks(g, 1), (std::vector<char>{' ', 'P'}));
    EXPECT_EQ(marks(g, 2), (std::vector<char>{'C'}));
    EXPECT_EQ(empty_tracks(g.db), 2);
}

TEST_F(Store, EachTrackRecordStartsWithoutTextsOrNotes)
{
    Track first;
    // Each text is a different letter, so joining the fields below in this same order shows both
    // that none is missing and that none landed in another's field. Meta type 0x0A ends up in
    // misc_text.
    first.copyright(0, "c").name(0, "n").text(0, "t").instrument(0, "i").lyric(0, "l").meta_text(0, 0x0A, "m");
    first.cue(0, "q").marker(0, "k").note_on(0, 1, 60).end_of_track();
    File file;
    file.tracks.push_back(first);
    file.tracks.push_back(Track().end_of_track());
    load(file);
    ASSERT_EQ(g.db.music_db.size(), 2U);
    const track_node& one = g.db.music_db[0];
    EXPECT_EQ(one.copyright_notice + one.track_name + one.text_event + one.instrument_name + one.lyric +
                  one.misc_text + one.cue_point + one.text_marker,
              "cntilmqk");
    const track_node& two = g.db.music_db[1];
    for (const std::string* text : {&two.copyright_notice, &two.track_name, &two.text_event, &two.instrument_name,
                                    &two.lyric, &two.misc_text, &two.cue_point, &two.text_marker})
        EXPECT_EQ(*text, "");
    EXPECT_TRUE(two.atoms.empty());
    // Addresses are compared, not contents: both pointers must lead into the records held in
    // music_db itself.
    EXPECT_EQ(g.db.current_track, &two);
    EXPECT_EQ(g.db.current_atom, &one.atoms.back()) << "a new track does not forget the note stored last";
}

TEST(StoreSummary, EmptyTracksAreCountedInTheSummary)
{
    // Five tracks, one of them only tempo and text.
    File file;
    file.tracks.push_back(Track().tempo(0, 500000).text(0, "Song").end_of_track());
    for (int i = 0; i < 4; ++i) file.tracks.push_back(Track().note_on(0, 1, 60 + i).end_of_track());
    const auto result = testing::run_on_bytes({"in.mid"}, file.bytes());
    const std::string summary = "Type:         Multiple Simultaneous Tracks\nTracks:       5\nEmpty Tracks: 1\n\n";
    EXPECT_NE(result.out.find(summary), std::string::npos);
    EXPECT_EQ(result.status, 0);
}

} // namespace
} // namespace fretscribe
