// The one-pass checks the fuzz target holds every document to: a score's
// well-formedness, its measures and its counts read together, and the JSON
// check that makes no values. Each must still find what breaks a document,
// wherever in it the fault lies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tabcheck/json_value.h"
#include "tabcheck/score_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;

// A long run of notes across many measures, with tempo marks among them.
Bytes many_measures()
{
    Track track;
    track.time_signature(0, 3, 2, 24, 8);
    for (int i = 0; i < 300; ++i) {
        if (i % 50 == 0) track.tempo(0, 400000 + 1000 * static_cast<std::uint32_t>(i));
        track.chord(0, 1, {52, 59, 64 + i % 5}).note_off(72, 1, 52).note_off(0, 1, 59).note_off(0, 1, 64 + i % 5);
    }
    return testing::single(track.end_of_track(96)).bytes();
}

std::string written(const Bytes& midi, const char* format)
{
    const testing::CliResult result = testing::run_on_bytes({format, "song.mid"}, midi);
    EXPECT_EQ(result.status, 0) << result.out.substr(0, 200);
    return result.out;
}

std::uint64_t occurrences(const std::string& text, const std::string& piece)
{
    std::uint64_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(ScoreCheck, ASoundScoreIsCountedInTheSamePass)
{
    const std::string score = written(many_measures(), "--format=musicxml");
    const tabcheck::ScoreCheck check = tabcheck::check_score(score);
    EXPECT_EQ(check.fault, "");
    EXPECT_EQ(check.counts.parts, 1U);
    EXPECT_GT(check.counts.measures, 50U);
    EXPECT_EQ(check.counts.measures, occurrences(score, "<measure "));
    EXPECT_EQ(check.counts.tempos, occurrences(score, "<sound tempo="));
    EXPECT_EQ(check.counts.tempos, 6U);
}

// A fault in the last measure of a long score, or in its last tag, is found
// as one in the first would be.
TEST(ScoreCheck, AFaultAtTheEndOfALongScoreIsFound)
{
    const std::string score = written(many_measures(), "--format=musicxml");
    const std::size_t last_duration = score.rfind("<duration>");
    ASSERT_NE(last_duration, std::string::npos);
    std::string short_measure = score;
    short_measure.insert(last_duration + 10, "1");
    EXPECT_NE(tabcheck::check_score(short_measure).fault.find("measure"), std::string::npos);

    std::string unclosed = score;
    unclosed.erase(unclosed.rfind("</score-partwise>"));
    EXPECT_NE(tabcheck::check_score(unclosed).fault.find("unclosed element"), std::string::npos);
    std::string crossed = score;
    crossed.replace(crossed.rfind("</part>"), 7, "</measure></part>");
    EXPECT_NE(tabcheck::check_score(crossed).fault.find("end tag does not match"), std::string::npos);
}

TEST(ScoreCheck, EachMeasureMustFillItsTime)
{
    const std::string head = "<score-partwise><part-list/><part id=\"P1\"><measure number=\"1\"><attributes>"
                             "<divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type></time>"
                             "</attributes>";
    const std::string three_eighths = "<note><rest/><duration>3</duration></note>";
    const std::string tail = "</measure></part></score-partwise>";
    struct Case {
        std::string score;
        std::string fault; // a piece of the fault, "" for a sound score
    };
    const std::vector<Case> cases{
        {head + three_eighths + tail, ""},
        // A chord's note sounds with the one before it.
        {head + three_eighths + "<note><chord/><duration>3</duration></note>" + tail, ""},
        // The divisions and time hold for the part's later measures, not the next part's.
        {head + three_eighths + "</measure><measure number=\"2\">" + three_eighths + tail, ""},
        {head + three_eighths + "</measure><measure number=\"2\"><note><duration>2</duration></note>" + tail,
         "part 1, measure 2 holds 2 divisions, not 3/8 of 2 a quarter"},
        {head + three_eighths + "</measure></part><part id=\"P2\"><measure number=\"1\">" + three_eighths + tail,
         "part 2, measure 1 holds 3 divisions, not 4/4 of 0 a quarter"},
        {head + "<note><duration>2</duration></note>" + tail, "measure 1 holds 2 divisions"},
        {head + "<note><chord/><duration>3</duration></note>" + tail, "measure 1 holds 0 divisions"},
        {"<score-partwise><part id=\"P1\"></part></score-partwise>", "part 1 has no measure"},
        {"<score-partwise><part-list/></score-partwise>", "the score has no part"},
        // Not well-formed: the measures are not read on.
        {head + three_eighths + "</part></measure></score-partwise>", "end tag does not match"},
        {head + three_eighths + "</measure></part>", "unclosed element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const std::string fault = tabcheck::score_fault(c.score);
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

// The check without values refuses exactly what the reader that makes them refuses.
TEST(JsonCheck, RefusesWhatTheReaderRefuses)
{
    const std::vector<std::string> texts{
        "{\"a\": [1, -0.5e3, 0, \"\\u00e9\\ud83c\\udfb8\", true, false, null], \"b\": {}}",
        " [ ] ",
        "{\"a\": 1, \"a\": 2}",
        "{\"a\": 1, \"\\u0061\": 2}", // the same name, escaped
        "{\"a\": {\"a\": 1}, \"b\": {\"a\": 2}}",
        "[1,]",
        "[01]",
        "[1.]",
        "[1e]",
        "[tru]",
        "\"\xff\"",
        "\"\xc3\"",
        "\"\\ud800\"",
        "\"\\q\"",
        "\"tab\there\"",
        "{} x",
        "{\"a\" 1}",
        "",
        std::string(300, '[') + std::string(300, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        bool parses = true;
        try {
            tabcheck::parse_json(text);
        } catch (const tabcheck::JsonError&) {
            parses = false;
        }
        EXPECT_EQ(tabcheck::json_fault(text).empty(), parses) << tabcheck::json_fault(text);
    }
    EXPECT_NE(tabcheck::json_fault("{\"a\": 1, \"\\u0061\": 2}").find("name given twice: a"), std::string::npos);
}

TEST(JsonCheck, ADocumentCutAnywhereIsRefused)
{
    const std::string document = written(many_measures(), "--format=json");
    EXPECT_EQ(tabcheck::json_fault(document), "");
    for (const std::size_t cut : {document.size() / 3, document.size() / 2, document.size() - 3}) {
        SCOPED_TRACE(cut);
        EXPECT_NE(tabcheck::json_fault(document.substr(0, cut)), "");
    }
}

} // namespace
} // namespace fretscribe
