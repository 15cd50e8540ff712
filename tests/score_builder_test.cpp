// The score as its writers receive it: measures, tempo marks and pieces of
// a part's columns, recorded from the builder's sink.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "score/score_builder.h"
#include "score/time_map.h"

namespace fretscribe {
namespace {

// Each event as a line: "measure 2 4/4", "swing", "straight", "tempo 0", "piece 1536 notes 64,-40 first tied-to",
// "rest 96", "close".
class RecordingSink : public ScoreSink {
public:
    std::vector<std::string> events;

private:
    void open_measure(const MeasureOpening& measure) override
    {
        events.push_back("measure " + std::to_string(measure.number) + ' ' + std::to_string(measure.beats) + '/' +
                         std::to_string(measure.beat_type) + (measure.first ? " first" : "") +
                         (measure.meter_changed ? " meter" : ""));
    }
    void swing(const SwingMark& mark) override { events.push_back(mark.swung ? "swing" : "straight"); }
    void tempo(const TempoMark& mark) override { events.push_back("tempo " + std::to_string(mark.offset)); }
    void piece(const ScorePiece& piece) override
    {
        if (piece.column == nullptr) {
            events.push_back("rest " + std::to_string(piece.value->length));
            return;
        }
        // A note the tab does not show is written with a minus.
        std::string notes;
        for (const ScoreNote& note : piece.column->notes)
            notes += (notes.empty() ? "" : ",") + std::string(note.shown ? "" : "-") + std::to_string(note.pitch);
        events.push_back("piece " + std::to_string(piece.value->length) + " notes " + notes +
                         (piece.starts_column ? " first" : "") + (piece.tied_from ? " tied-from" : "") +
                         (piece.tied_to ? " tied-to" : ""));
    }
    void close_measure() override { events.push_back("close"); }
};

constexpr std::uint32_t division = 96;

ScoreNote shown(std::int16_t pitch) { return {pitch, 1, 0, true}; }
ScoreNote not_shown(std::int16_t pitch) { return {pitch, 0, 0, false}; }

// A note of five quarters from the second beat crosses the bar line: its
// pieces are tied, and only the first starts the column; the column carries
// the note the tab leaves out, with its pitch.
TEST(ScoreBuilder, ColumnsCarryEveryNoteAndTieAcrossBarLines)
{
    Timeline timeline;
    timeline.division = division;
    ScoreBuilder builder(timeline, Grid{}, ScoreNotes::shown);
    const std::uint64_t quarter = builder.divisions();
    RecordingSink sink;
    builder.include_part_end(8 * division);
    builder.begin_part(sink, ScorePart{8 * division, {}, {}});
    const ScoreNote high = shown(64), low = not_shown(28);
    builder.add_note(1, division, 5 * division, &high);
    builder.add_note(1, division, 5 * division, &low);
    builder.end_part();
    const auto q = [&](std::uint64_t n) { return std::to_string(n * quarter); };
    const std::vector<std::string> expected = {
        "measure 1 4/4 first",
        "rest " + q(1),
        "piece " + q(3) + " notes 64,-28 first tied-to",
        "close",
        "measure 2 4/4",
        "piece " + q(2) + " notes 64,-28 tied-from",
        "rest " + q(2),
        "close",
    };
    EXPECT_EQ(sink.events, expected);
}

// A column whose notes the tab shows none of is a rest, joined to the rest
// after it, unless the score writes every note that sounds; a note with no
// pitch (none of MIDI's) lengthens its column alone.
TEST(ScoreBuilder, AColumnShowingNothingIsARestUnlessEveryNoteIsWritten)
{
    Timeline timeline;
    timeline.division = division;
    for (const ScoreNotes notes : {ScoreNotes::shown, ScoreNotes::sounding}) {
        SCOPED_TRACE(notes == ScoreNotes::shown ? "shown" : "sounding");
        ScoreBuilder builder(timeline, Grid{}, notes);
        const std::string quarter = std::to_string(builder.divisions());
        const std::string half = std::to_string(2 * builder.divisions());
        RecordingSink sink;
        builder.begin_part(sink, ScorePart{4 * division, {}, {}});
        const ScoreNote hidden = not_shown(20), played = shown(60);
        builder.add_note(1, 0, division, &hidden);
        builder.add_note(2, 2 * division, division, nullptr);
        builder.add_note(2, 2 * division, division, &played);
        builder.end_part();
        const std::vector<std::string> shown_only = {
            "measure 1 4/4 first", "rest " + half, "piece " + quarter + " notes 60 first", "rest " + quarter, "close",
        };
        const std::vector<std::string> every_note = {
            "measure 1 4/4 first", "piece " + quarter + " notes -20 first",
            "rest " + quarter,     "piece " + quarter + " notes 60 first",
            "rest " + quarter,     "close",
        };
        EXPECT_EQ(sink.events, notes == ScoreNotes::shown ? shown_only : every_note);
    }
}

// Tempo marks go with the first part alone, at their offsets; the first
// measure states 120 a minute when the file's first tempo comes later.
TEST(ScoreBuilder, TempoMarksGoWithTheFirstPart)
{
    Timeline timeline;
    timeline.division = division;
    timeline.tempos = {{division, 400000}, {5 * division, 600000}};
    ScoreBuilder builder(timeline, Grid{}, ScoreNotes::shown);
    const std::uint64_t quarter = builder.divisions();
    for (int part = 1; part <= 2; ++part) {
        SCOPED_TRACE(part);
        RecordingSink sink;
        builder.begin_part(sink, ScorePart{8 * division, {}, {}});
        builder.end_part();
        const std::vector<std::string> first = {"measure 1 4/4 first",
                                                "tempo 0",
                                                "tempo " + std::to_string(quarter),
                                                "rest " + std::to_string(4 * quarter),
                                                "close",
                                                "measure 2 4/4",
                                                "tempo " + std::to_string(quarter),
                                                "rest " + std::to_string(4 * quarter),
                                                "close"};
        std::vector<std::string> second = first;
        std::erase_if(second, [](const std::string& event) { return event.starts_with("tempo"); });
        EXPECT_EQ(sink.events, part == 1 ? first : second);
    }
}

// A swung passage covers the measures it starts and ends in: marked at the
// first, written in straight eighths but for its real triplets, and marked
// straight where straight playing follows.
TEST(ScoreBuilder, SwungPassagesAreMarkedAndWrittenStraight)
{
    Timeline timeline;
    timeline.division = division;
    ScoreBuilder builder(timeline, Grid{}, ScoreNotes::shown);
    const std::uint64_t quarter = builder.divisions();
    RecordingSink sink;
    // From the second beat of the second measure to the third measure.
    builder.begin_part(sink, ScorePart{12 * division, {}, {{5 * division, 8 * division}}});
    std::vector<std::uint64_t> onsets;
    for (std::uint64_t beat = 0; beat < 12; ++beat) {
        const bool triplets = beat == 7, swung = beat >= 4 && beat < 8;
        const std::vector<std::uint64_t> into = triplets ? std::vector<std::uint64_t>{0, 32, 64}
                                                : swung  ? std::vector<std::uint64_t>{0, 64}
                                                         : std::vector<std::uint64_t>{0, 48};
        for (const std::uint64_t at : into) onsets.push_back(beat * division + at);
    }
    onsets.push_back(12 * division);
    const ScoreNote note = shown(60);
    for (std::size_t k = 0; k + 1 < onsets.size(); ++k)
        builder.add_note(static_cast<std::uint32_t>(k + 1), onsets[k], onsets[k + 1] - onsets[k], &note);
    builder.end_part();
    const std::string eighth = "piece " + std::to_string(quarter / 2) + " notes 60 first";
    const std::string triplet = "piece " + std::to_string(quarter / 3) + " notes 60 first";
    std::vector<std::string> expected{"measure 1 4/4 first"};
    expected.insert(expected.end(), 8, eighth);
    expected.insert(expected.end(), {"close", "measure 2 4/4", "swing"});
    expected.insert(expected.end(), 6, eighth);
    expected.insert(expected.end(), 3, triplet);
    expected.insert(expected.end(), {"close", "measure 3 4/4", "straight"});
    expected.insert(expected.end(), 8, eighth);
    expected.push_back("close");
    EXPECT_EQ(sink.events, expected);
}

// A track that lags the file's beat by a tenth of it is written on the beat
// it plays: sixteenths after a rest on the beat are sixteenths, not the
// triplets their times from the file's beat would fit better.
TEST(ScoreBuilder, PlayedBeatIsTheBeat)
{
    Timeline timeline;
    timeline.division = division;
    ScoreBuilder builder(timeline, Grid{}, ScoreNotes::shown);
    const std::uint64_t quarter = builder.divisions();
    RecordingSink sink;
    builder.begin_part(sink, ScorePart{8 * division, {}, {}});
    const std::uint64_t lag = 10;
    std::vector<std::uint64_t> written; // where each onset belongs, in divisions
    const ScoreNote note = shown(60);
    std::uint32_t column = 0;
    for (std::uint64_t beat = 0; beat < 8; ++beat) {
        // Four sixteenths, then a sixteenth's rest and two.
        const std::vector<std::uint64_t> sixteenths =
            beat % 2 == 0 ? std::vector<std::uint64_t>{0, 1, 2, 3} : std::vector<std::uint64_t>{1, 2};
        for (const std::uint64_t k : sixteenths) {
            builder.add_note(++column, beat * division + k * division / 4 + lag, division / 8, &note);
            written.push_back(beat * quarter + k * quarter / 4);
        }
    }
    builder.end_part();
    std::vector<std::uint64_t> onsets;
    std::uint64_t at = 0;
    for (const std::string& event : sink.events) {
        if (!event.starts_with("piece ") && !event.starts_with("rest ")) continue;
        if (event.find(" first") != std::string::npos) onsets.push_back(at);
        at += std::stoull(event.substr(event.find(' ') + 1));
    }
    EXPECT_EQ(onsets, written);
}

// The score's measures and the JSON's measure numbers come from one rule:
// for meters that change mid-measure, twice at one bar line, or that no
// score can write, the measure each onset falls in is the same.
TEST(ScoreBuilder, MeasuresAgreeWithTheTimeMap)
{
    struct Case {
        const char* name;
        std::vector<MeterChange> meters;
    };
    const std::vector<Case> cases = {
        {"none: 4/4", {}},
        {"mid-measure", {{0, 3, 4}, {4 * division, 7, 8}}},
        {"twice at one bar line", {{division, 2, 4}, {2 * division, 5, 16}}},
        {"a later change wins", {{0, 3, 4}, {0, 6, 8}, {7 * division, 3, 4}}},
        {"unwritable meters are left out", {{0, 3, 3}, {division, 0, 4}, {2 * division, 256, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timeline timeline;
        timeline.division = division;
        timeline.meters = c.meters;
        ScoreBuilder builder(timeline, Grid{}, ScoreNotes::shown);
        RecordingSink sink;
        builder.begin_part(sink, ScorePart{24 * division, {}, {}});
        // A quarter note on every beat, each a column.
        std::vector<ScoreNote> notes(24, shown(60));
        for (std::uint32_t k = 0; k < 24; ++k) builder.add_note(k + 1, k * division, division, &notes[k]);
        builder.end_part();
        std::vector<std::uint64_t> score_measures;
        std::uint64_t measure = 0;
        for (const std::string& event : sink.events) {
            if (event.starts_with("measure ")) measure = std::stoull(event.substr(8));
            if (event.starts_with("piece ") && event.find(" first") != std::string::npos)
                score_measures.push_back(measure);
        }
        TimeMap map(timeline);
        std::vector<std::uint64_t> map_measures;
        for (std::uint64_t k = 0; k < 24; ++k) map_measures.push_back(map.place_at_onset(k * division).measure);
        EXPECT_EQ(score_measures, map_measures);
    }
}

} // namespace
} // namespace fretscribe
