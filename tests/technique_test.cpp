// The technique step on writer-made files: each bend, release, pre-bend,
// vibrato, slide, hammer-on and pull-off found on the note it is written on,
// and none on the straight notes beside them.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/tab.h"
#include "export/document.h"
#include "fingering/playable.h"
#include "fingering/string_channels.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "technique/technique_rule.h"

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;
using midiwriter::wheel_value;
using T = Technique;

// The placed notes the documents hold, as the step reads them.
struct NoteCollector {
    // In the order add_notes hands them over. The expectations below name notes by their index in
    // this list.
    std::vector<TechniqueNote> notes;
    // The name and parameter are what add_notes calls on its collector, so they have to stay as
    // they are.
    void add_note(const DocumentNote& note)
    {
        // Only a placement marked shown gives a string to rely on. Any other note is kept too,
        // with string -1, so the indexes still count every note handed over.
        const bool shown = note.placement.why_not == NotShown::shown;
        notes.push_back({note.onset, note.duration, note.channel, note.velocity,
                         static_cast<std::int8_t>(shown ? note.placement.string : -1), note.placement.fret});
    }
};

// The notes travel with the result so that a test can check how many were read and whether they
// were placed, as well as what was found on them.
struct Found {
    std::vector<TechniqueNote> notes;
    TrackTechniques techniques;
};

// Track `index` of `file`, placed by the whole-track fingering, or with
// `string_channels` by its channels from channel 1.
Found techniques_of(const File& file, bool string_channels = false, std::size_t index = 0)
{
    // The reader is pointed at these bytes instead of a file on disk, so they are held in a local
    // that outlives the read.
    const midiwriter::Bytes bytes = file.bytes();
    testing::CapturedRun run;
    Program& g = run.g;
    // Both switches have to be on before read_midi_file runs, because the note times and the wheel
    // and controller data used further down come from what that read keeps.
    g.db.keep_times = true;
    g.db.keep_performance = true;
    g.reader.file_bytes = bytes;
    read_midi_file(g);
    g.reader.fp.close(); // the bytes go out of scope
    g.reader.file_bytes.reset();
    const track_node& track = g.db.music_db[index];
    TrackPlacement placement;
    if (string_channels) {
        // Channel 1 is the first of the string channels, so the cases that use this path write
        // their strings on channels 1, 2 and 3.
        g.settings.string_channels = 1;
        place_track_on_channels(g.settings, g.strings, track.atoms, placement);
    } else {
        // A fresh state and default weights for each call, so no case depends on the one before
        // it.
        PlayableState playable;
        place_track_playable(playable, g.settings, g.strings, track.atoms, placement, HandWeights{});
    }
    // Notes can be collected only once the placement is filled, by either branch, since each note
    // takes its string and fret from it.
    NoteCollector collector;
    add_notes(collector, track, placement, g.strings, false);
    // The bend ranges are gathered from all the tracks, not just this one, so a range set in a
    // setup track can reach a channel played here.
    const PerformanceView performance = performance_of(track, first_bend_ranges(g.db.music_db));
    // The first member is copied on purpose: braces are evaluated left to right, so moving
    // collector.notes there would leave find_techniques an empty list.
    return {collector.notes, find_techniques(collector.notes, performance)};
}

// Turns a set into a list in the order of the enumerators, so expected lists must be written in
// that order: a released pre-bend is {release, pre_bend}, not the other way round.
std::vector<T> list(const TechniqueSet& set)
{
    std::vector<T> all;
    // The loop relies on pull_off being the last enumerator. One added after it would go unseen by
    // every test here unless this bound moves too.
    for (int t = 0; t <= static_cast<int>(T::pull_off); ++t) {
        if (set.has(static_cast<T>(t))) all.push_back(static_cast<T>(t));
    }
    return all;
}

// What one note is expected to carry; every note not named carries nothing.
struct Marked {
    // Index among the collected notes. Where a case opens with straight_then, that note is 0 and
    // the one under test starts at 1.
    std::size_t note;
    std::vector<T> techniques;
    // Start, peak and end heights in quarter tones, then the ticks after the note's start at which
    // peak and end are reached. Left empty, the note must have no bend at all.
    std::optional<BendShape> bend = std::nullopt;
    // Index of the earlier note this one is slurred or slid from. In the four-note legato after a
    // straight note, the hammer-on is note 2 and joined from 1.
    std::optional<std::size_t> joined_from = std::nullopt;
};

// A failed ASSERT in here leaves only this function, so the calling test still goes on to its next
// case.
void expect_found(const Found& found, const std::vector<Marked>& marked, std::size_t notes)
{
    // Checked first because the loop indexes the found notes up to this count.
    ASSERT_EQ(found.techniques.notes.size(), notes);
    for (std::size_t i = 0; i < notes; ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const NoteTechniques& got = found.techniques.notes[i];
        // Stays null for a note the case does not name, which then must have no technique, no bend
        // and no join. If a case named a note twice, the later entry would win.
        const Marked* want = nullptr;
        for (const Marked& m : marked) {
            if (m.note == i) want = &m;
        }
        EXPECT_EQ(list(got.techniques), want ? want->techniques : std::vector<T>{});
        if (want && want->bend) {
            // The bend is an index into the track's shared list, so it is checked before use.
            ASSERT_LT(got.bend, found.techniques.bends.size());
            EXPECT_EQ(found.techniques.bends[got.bend], *want->bend);
        } else {
            // Also holds for notes with techniques but no expected shape: wheel vibrato and slides
            // in or out move the wheel, yet must not leave a bend behind.
            EXPECT_EQ(got.bend, no_note);
        }
        const std::uint32_t joined =
            want && want->joined_from ? static_cast<std::uint32_t>(*want->joined_from) : no_note;
        EXPECT_EQ(got.joined_from, joined);
    }
}

// The wheel at rest: the middle of its 14-bit range, 0 to 16383.
constexpr int centre = 8192;

// A straight note first, picked and let go: nothing is found on it.
Track straight_then(int note = 69)
{
    Track track;
    // Times are ticks since the previous event, so this note ends at 90 and a next event given 6
    // falls at 96. The gap keeps the two from touching, so the next note is not taken as joined to
    // this one.
    track.note_on(0, 1, note, 90).note_off(90, 1, note);
    return track;
}

File single(const Track& track)
{
    File file;
    file.tracks.push_back(track);
    return file;
}

TEST(Techniques, EachIsFoundOnTheNoteItIsWrittenOn)
{
    // Two semitones out of twelve is a sixth of the upward travel, about 9557. Read under a range
    // of two semitones it would be only 33 cents, so the case fails if the range set in the file
    // is ignored.
    const int full_under_12 = wheel_value(200, 1200);
    struct Case {
        const char* what;
        File file;
        // All the notes of the track, the straight one included.
        std::size_t notes;
        std::vector<Marked> marked;
        bool string_channels = false;
    };
    // A ramp's last two numbers are its count of values and the ticks between them. In the first
    // case the ramp up starts 48 ticks into the note and takes 8 steps of 12, reaching its peak at
    // 144; the ramp down starts 48 later, at 192, and ends at 288, giving BendShape{0, 2, 0, 144,
    // 288}. A bend never let down repeats its peak as its end, as in {0, 4, 4, 72, 72}. The
    // pre-bend and the slide in both begin with the wheel away from rest; the pre-bend holds it
    // for 96 ticks, the slide leaves at once.
    const std::vector<Case> cases{
        {"half bend and release",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .wheel_ramp(48, 1, centre, wheel_value(100, 200), 9, 12)
                    .wheel_ramp(48, 1, wheel_value(100, 200), centre, 9, 12)
                    .note_off(48, 1, 64)
                    .end_of_track()),
         2,
         {{1, {T::bend, T::release}, BendShape{0, 2, 0, 144, 288}}}},
        {"full bend and release under a range of 12 semitones",
         single(straight_then()
                    .bend_range(0, 1, 12)
                    .note_on(6, 1, 64, 90)
                    .wheel_ramp(24, 1, centre, full_under_12, 5, 12)
                    .wheel_ramp(96, 1, full_under_12, centre, 5, 12)
                    .note_off(48, 1, 64)
                    .end_of_track()),
         2,
         {{1, {T::bend, T::release}, BendShape{0, 4, 0, 72, 216}}}},
        {"pre-bend, released",
         single(straight_then()
                    .pitch_wheel(6, 1, 16383)
                    .note_on(0, 1, 64, 90)
                    .wheel_ramp(96, 1, 16383, centre, 5, 12)
                    .note_off(96, 1, 64)
                    .end_of_track()),
         2,
         {{1, {T::release, T::pre_bend}, BendShape{4, 4, 0, 0, 144}}}},
        {"pre-bend held, the wheel let down after the note",
         single(straight_then()
                    .pitch_wheel(6, 1, wheel_value(50, 200))
                    .note_on(0, 1, 64, 90)
                    .note_off(192, 1, 64)
                    .pitch_wheel(0, 1, centre)
                    .end_of_track()),
         2,
         {{1, {T::pre_bend}, BendShape{1, 1, 1, 0, 0}}}},
        {"vibrato of the wheel",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .wheel_wobble(24, 1, centre, wheel_value(30, 200) - centre, 4, 48)
                    .note_off(24, 1, 64)
                    .end_of_track()),
         2,
         {{1, {T::vibrato}}}},
        {"vibrato on a full bend, then released",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .wheel_ramp(12, 1, centre, 16383 - 800, 4, 8)
                    .wheel_wobble(8, 1, 16383 - 800, 700, 4, 32)
                    .wheel_ramp(8, 1, 16383 - 800, centre, 4, 8)
                    .note_off(24, 1, 64)
                    .end_of_track()),
         2,
         {{1, {T::bend, T::release, T::vibrato}, BendShape{0, 4, 0, 68, 204}}}},
        {"vibrato of modulation",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .modulation(24, 1, 80)
                    .note_off(96, 1, 64)
                    .modulation(0, 1, 0)
                    .end_of_track()),
         2,
         {{1, {T::vibrato}}}},
        {"slide into the note from below, and out of it down",
         single(straight_then()
                    .pitch_wheel(6, 1, 0)
                    .note_on(0, 1, 64, 90)
                    .wheel_ramp(0, 1, 0, centre, 5, 6)
                    .wheel_ramp(120, 1, centre, 0, 5, 6)
                    .note_off(12, 1, 64)
                    .pitch_wheel(0, 1, centre)
                    .end_of_track()),
         2,
         {{1, {T::slide_in_from_below, T::slide_out_down}}}},
        {"portamento slides up and down one string",
         single(straight_then()
                    .portamento(0, 1, true)
                    .legato(6, 1, {52, 55, 52}, 96, 0)
                    .portamento(0, 1, false)
                    .end_of_track()),
         4,
         {{2, {T::slide_from_previous}, std::nullopt, 1}, {3, {T::slide_from_previous}, std::nullopt, 2}}},
        {"a portamento control names the note glided from",
         single(straight_then()
                    .legato(6, 1, {52}, 96, 0)
                    .portamento_from(6, 1, 52)
                    .legato(0, 1, {55}, 96, 0)
                    .end_of_track()),
         3,
         {{2, {T::slide_from_previous}, std::nullopt, 1}}},
        {"hammer-on and pull-offs, each note overlapping the last",
         single(straight_then().legato(6, 1, {52, 55, 53, 52}, 96, 6).end_of_track()),
         5,
         {{2, {T::hammer_on}, std::nullopt, 1},
          {3, {T::pull_off}, std::nullopt, 2},
          {4, {T::pull_off}, std::nullopt, 3}}},
        {"hammer-on and pull-off, touching and softer each",
         single(straight_then().legato(6, 1, {53, 55, 53}, 96, 0, 100, 20).end_of_track()),
         4,
         {{2, {T::hammer_on}, std::nullopt, 1}, {3, {T::pull_off}, std::nullopt, 2}}},
        {"a string per channel, one string bent",
         single(Track()
                    .note_on(0, 1, 76, 90)
                    .note_on(0, 2, 72, 90)
                    .note_on(0, 3, 69, 90)
                    .wheel_ramp(24, 2, centre, 16383, 5, 12)
                    .note_off(72, 1, 76)
                    .note_off(0, 2, 72)
                    .note_off(0, 3, 69)
                    .pitch_wheel(0, 2, centre)
                    .end_of_track()),
         3,
         {{1, {T::bend}, BendShape{0, 4, 4, 72, 72}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_found(techniques_of(c.file, c.string_channels), c.marked, c.notes);
    }
}

// A channel whose bend range its own track never sets takes the first
// track's that sets one there; a track's own range is its own.
TEST(Techniques, TheBendRangeOfAChannelComesFromItsTrackElseTheFirstThatSetsIt)
{
    const int full_under_12 = wheel_value(200, 1200);
    // Takes the track by value, so a case can pass one that already holds a bend range and the
    // same bent note is added after it.
    const auto bent = [&](Track track) {
        return track.note_on(0, 1, 64, 90)
            .wheel_ramp(24, 1, centre, full_under_12, 5, 12)
            .note_off(24, 1, 64)
            .end_of_track();
    };
    struct Case {
        const char* what;
        std::vector<Track> tracks;
        // Index of the track with the note, the one placed and searched; the others only set
        // ranges.
        std::size_t bent_track;
        std::int16_t peak; // 33 cents under two semitones: a quarter tone
    };
    // The wheel goes to the same value in every case, a sixth of the way up, so the peak shows
    // which range was used: 2 semitones give 33 cents and round to 1 quarter tone, 12 give 200
    // cents and 4, 24 give 400 cents and 8.
    const std::vector<Case> cases{
        {"no track sets it: two semitones", {bent(Track())}, 0, 1},
        {"its own track", {bent(Track().bend_range(0, 1, 12))}, 0, 4},
        {"a setup track before it", {Track().bend_range(0, 1, 12).end_of_track(), bent(Track())}, 1, 4},
        {"a later track", {bent(Track()), Track().bend_range(0, 1, 12).end_of_track()}, 0, 4},
        {"its own over another's",
         {Track().bend_range(0, 1, 12).end_of_track(), bent(Track().bend_range(0, 1, 24))},
         1,
         8},
        {"another channel's is not its", {bent(Track()), Track().bend_range(0, 2, 12).end_of_track()}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File file;
        file.tracks = c.tracks;
        const Found found = techniques_of(file, false, c.bent_track);
        ASSERT_EQ(found.notes.size(), 1U);
        // Guards the index below. Being in the test body itself, a failure here ends the whole
        // test, not just this case.
        ASSERT_EQ(found.techniques.bends.size(), 1U);
        EXPECT_EQ(found.techniques.bends[0].peak, c.peak);
    }
}

// Straight playing: picked notes with gaps, notes that touch as loud as the
// last, a wheel moved only between notes and back at rest by the next one,
// a slight wobble, modulation too slight, and notes on different strings.
TEST(Techniques, NoneOnStraightNotes)
{
    struct Case {
        const char* what;
        File file;
        bool string_channels = false;
    };
    // Several cases sit just beside one that does count above. The fifth number of legato is the
    // overlap: -6 leaves a gap, 0 touches, and 60 is more than half of a 96-tick note, where 6
    // made a hammer-on. The slight wobble is 20 wheel units, about half a cent under two
    // semitones, against 30 cents for the vibrato; modulation is 20 against 80. The two-string
    // case overlaps by 6 ticks as well, and only the change of string keeps it from being a slur.
    const std::vector<Case> cases{
        {"picked notes with gaps", single(Track().legato(0, 1, {52, 55, 53, 52}, 90, -6).end_of_track())},
        {"touching, as loud", single(Track().legato(0, 1, {52, 55, 53, 52}, 96, 0).end_of_track())},
        {"the wheel moved between notes", single(Track()
                                                     .note_on(0, 1, 64)
                                                     .note_off(96, 1, 64)
                                                     .wheel_ramp(0, 1, centre, 16383, 5, 4)
                                                     .wheel_ramp(0, 1, 16383, centre, 5, 4)
                                                     .note_on(0, 1, 64)
                                                     .note_off(96, 1, 64)
                                                     .end_of_track())},
        {"a wobble too slight",
         single(Track().note_on(0, 1, 64).wheel_wobble(6, 1, centre, 20, 8, 24).note_off(6, 1, 64).end_of_track())},
        {"modulation too slight",
         single(Track().note_on(0, 1, 64).modulation(6, 1, 20).note_off(96, 1, 64).end_of_track())},
        {"portamento off", single(Track().portamento(0, 1, false).legato(0, 1, {52, 55}, 96, 0).end_of_track())},
        {"an overlap longer than half the next note", single(Track().legato(0, 1, {52, 55}, 96, 60).end_of_track())},
        {"overlapping on two strings",
         single(Track()
                    .note_on(0, 1, 76, 90)
                    .note_on(90, 2, 74, 60)
                    .note_off(6, 1, 76)
                    .note_off(90, 2, 74)
                    .end_of_track()),
         true},
        {"another string's channel bent",
         single(Track().note_on(0, 1, 76).wheel_ramp(6, 2, centre, 16383, 5, 4).note_off(90, 1, 76).end_of_track()),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = techniques_of(c.file, c.string_channels);
        // Without a note the loops below would pass having checked nothing.
        ASSERT_FALSE(found.notes.empty());
        // Each note must really be on a string; one left unplaced, with -1, would prove little by
        // having no technique.
        for (const TechniqueNote& note : found.notes) EXPECT_GE(note.string, 0);
        for (const NoteTechniques& note : found.techniques.notes) EXPECT_EQ(list(note.techniques), std::vector<T>{});
        // Catches a bend that was recorded in the track's list though no note points to it.
        EXPECT_TRUE(found.techniques.bends.empty());
    }
}

} // namespace
} // namespace fretscribe
