// --techniques in what the run writes: the text's line of marks under each
// block, each mark under its column, and nothing under straight notes; the
// text without the option as it always was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "tabcheck/gp5_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using midiwriter::wheel_value;
using testing::CliResult;

constexpr int centre = 8192;

Bytes single(const Track& track)
{
    File file;
    file.tracks.push_back(track);
    return file.bytes();
}

CliResult run(const Bytes& midi, std::vector<std::string> options)
{
    options.push_back("song.mid");
    return testing::run_on_bytes(options, midi);
}

// The lines of the first block of the first track: from its first string
// line to the empty line that ends it.
std::vector<std::string> first_block(const std::string& out)
{
    std::vector<std::string> lines;
    std::size_t at = out.find("Track 1:\n");
    at = out.find('\n', at) + 1;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        if (line[0] != '|' && lines.empty()) continue; // the heading's other lines
        lines.push_back(line);
    }
    return lines;
}

// A straight note, picked and let go, before each technique: no mark under it.
Track straight_then()
{
    Track track;
    track.note_on(0, 1, 69, 90).note_off(90, 1, 69);
    return track;
}

struct Marked {
    const char* what;
    Bytes midi;
    std::vector<std::string> options;
    std::vector<std::string> block; // its string lines and the marks under them, dots for spaces
    std::vector<std::string> json;  // what each note's JSON line gains, from its techniques' list on
    // What each note on the TAB staff holds of its techniques in MusicXML.
    std::vector<std::vector<std::string>> musicxml;
};

std::vector<Marked> marked_cases()
{
    const int half = wheel_value(100, 200);
    return {
        {"half bend and release",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .wheel_ramp(48, 1, centre, half, 9, 12)
                    .wheel_ramp(48, 1, half, centre, 9, 12)
                    .note_off(48, 1, 64)
                    .end_of_track()),
         {},
         {"|----------|", "|V--------V|", "|E--2-----E|", "|L-----2--L|", "|M--------M|", "|----------|",
          ".......b...."},
         {"[]", R"(["bend","release"],"bend":{"start":0,"height":2,"end":0,"height_at":144,"end_at":288})"},
         {{},
          {"<bend-alter>1</bend-alter>\n            </bend>",
           "<bend-alter>-1</bend-alter>\n              <release/>"}}},
        {"pre-bend let down",
         single(straight_then()
                    .pitch_wheel(6, 1, 16383)
                    .note_on(0, 1, 64, 90)
                    .wheel_ramp(96, 1, 16383, centre, 5, 12)
                    .note_off(96, 1, 64)
                    .end_of_track()),
         {},
         {"|----------|", "|V--------V|", "|E--2-----E|", "|L-----2--L|", "|M--------M|", "|----------|",
          ".......r...."},
         {"[]", R"(["release","pre-bend"],"bend":{"start":4,"height":4,"end":0,"height_at":0,"end_at":144})"},
         {{},
          {"<bend-alter>2</bend-alter>\n              <pre-bend/>",
           "<bend-alter>-2</bend-alter>\n              <release/>"}}},
        {"vibrato",
         single(straight_then()
                    .note_on(6, 1, 64, 90)
                    .wheel_wobble(24, 1, centre, wheel_value(30, 200) - centre, 4, 48)
                    .note_off(24, 1, 64)
                    .end_of_track()),
         {},
         {"|----------|", "|V--------V|", "|E--2-----E|", "|L-----2--L|", "|M--------M|", "|----------|",
          ".......~...."},
         {"[]", R"(["vibrato"])"},
         {{}, {"<wavy-line type=\"start\" number=\"4\"/>"}}},
        {"slide into the note from below",
         single(straight_then()
                    .pitch_wheel(6, 1, 0)
                    .note_on(0, 1, 64, 90)
                    .wheel_ramp(0, 1, 0, centre, 5, 6)
                    .note_off(120, 1, 64)
                    .end_of_track()),
         {},
         {"|----------|", "|V--------V|", "|E--2-----E|", "|L-----2--L|", "|M--------M|", "|----------|",
          "......./...."},
         {"[]", R"(["slide in from below"])"},
         {{}, {"<scoop/>"}}},
        {"portamento slides up and down one string",
         single(straight_then()
                    .portamento(0, 1, true)
                    .legato(6, 1, {52, 55, 52}, 96, 0)
                    .portamento(0, 1, false)
                    .end_of_track()),
         {"--fingering=playable"},
         {"|----------------|", "|V--------------V|", "|E--2-----------E|", "|L--------------L|",
          "|M--------------M|", "|------0--3--0---|", "........../..\\...."},
         {"[]", "[]", R"(["slide"],"from":1)", R"(["slide"],"from":2)"},
         {{},
          {"<slide type=\"start\" number=\"6\" line-type=\"solid\"/>"},
          {"<slide type=\"stop\" number=\"6\"/>", "<slide type=\"start\" number=\"3\" line-type=\"solid\"/>"},
          {"<slide type=\"stop\" number=\"3\"/>"}}},
        {"hammer-on and pull-offs",
         single(straight_then().legato(6, 1, {52, 55, 53, 52}, 96, 6).end_of_track()),
         {"--fingering=playable"},
         {"|-------------------|", "|V-----------------V|", "|E--2--------------E|", "|L-----------------L|",
          "|M-----------------M|", "|------0--3--1--0---|", "..........h..p..p...."},
         {"[]", "[]", R"(["hammer-on"],"from":1)", R"(["pull-off"],"from":2)", R"(["pull-off"],"from":3)"},
         {{},
          {"<slur type=\"start\" number=\"6\"/>", "<hammer-on type=\"start\" number=\"6\">H</hammer-on>"},
          {"<hammer-on type=\"stop\" number=\"6\"/>", "<pull-off type=\"start\" number=\"6\">P</pull-off>"},
          {"<pull-off type=\"stop\" number=\"6\"/>", "<pull-off type=\"start\" number=\"6\">P</pull-off>"},
          {"<pull-off type=\"stop\" number=\"6\"/>", "<slur type=\"stop\" number=\"6\"/>"}}},
    };
}

TEST(TechniqueLine, EachMarkUnderItsColumn)
{
    for (const Marked& c : marked_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = c.options;
        options.push_back("--techniques");
        const CliResult result = run(c.midi, options);
        ASSERT_EQ(result.status, 0) << result.out;
        const std::vector<std::string> with = first_block(result.out);
        const std::vector<std::string> without = first_block(run(c.midi, c.options).out);
        std::vector<std::string> block = c.block;
        for (std::string& line : block) std::replace(line.begin(), line.end(), '.', ' ');
        EXPECT_EQ(with, block);
        // Without the option, the block as ever, without the marks.
        block.pop_back();
        EXPECT_EQ(without, block);
    }
}

// The <note>s of the TAB staff, in order, each note's first piece.
std::vector<std::string> tab_notes(const std::string& score)
{
    std::vector<std::string> notes;
    for (std::size_t at = score.find("<note>"); at != std::string::npos; at = score.find("<note>", at + 1)) {
        const std::string note = score.substr(at, score.find("</note>", at) - at);
        if (note.find("<fret>") != std::string::npos && note.find("<tie type=\"stop\"/>") == std::string::npos)
            notes.push_back(note);
    }
    return notes;
}

// Each note of the TAB staff holds its techniques' elements, and nothing
// of them without the option.
TEST(TechniqueLine, EachNoteOfTheScoreHoldsItsTechniques)
{
    const auto any_technique = [](const std::string& text) {
        for (const char* element : {"<bend>", "<slur ", "<slide ", "<hammer-on ", "<pull-off ", "<wavy-line ",
                                    "<scoop/>", "<plop/>", "<doit/>", "<falloff/>"}) {
            if (text.find(element) != std::string::npos) return true;
        }
        return false;
    };
    for (const Marked& c : marked_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--format=musicxml", "--staves=tab"});
        EXPECT_FALSE(any_technique(run(c.midi, options).out));
        options.push_back("--techniques");
        const CliResult result = run(c.midi, options);
        ASSERT_EQ(result.status, 0);
        const std::vector<std::string> notes = tab_notes(result.out);
        ASSERT_EQ(notes.size(), c.musicxml.size()) << result.out;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE("note " + std::to_string(i));
            for (const std::string& element : c.musicxml[i])
                EXPECT_NE(notes[i].find(element), std::string::npos) << notes[i];
            if (c.musicxml[i].empty()) {
                EXPECT_FALSE(any_technique(notes[i])) << notes[i];
            }
        }
    }
}

// The Guitar Pro file carries the techniques as note effects the file's
// check reads through, and more bytes for them; without the option, none.
TEST(TechniqueLine, TheGuitarProFileCarriesThemAsNoteEffects)
{
    for (const Marked& c : marked_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = c.options;
        options.push_back("--format=gp5");
        const std::string without = run(c.midi, options).out;
        options.push_back("--techniques");
        const CliResult result = run(c.midi, options);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(tabcheck::check_gp5(result.out).fault, "");
        EXPECT_GT(result.out.size(), without.size());
    }
}

// Every block of the first track: its lines, the marks last.
std::vector<std::vector<std::string>> blocks(const std::string& out)
{
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> lines;
    std::size_t at = out.find("Track 1:\n");
    for (at = out.find('\n', at) + 1; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        if (!line.empty()) {
            lines.push_back(line);
        } else if (!lines.empty()) {
            all.push_back(lines);
            lines.clear();
        } else {
            break;
        }
    }
    return all;
}

// The marks of every block in order, each checked to stand under a fret.
std::string marks_under_frets(const std::string& out)
{
    std::string marks;
    for (const std::vector<std::string>& block : blocks(out)) {
        const std::string& line = block.back();
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == ' ') continue;
            marks += line[i];
            bool fret = false;
            for (std::size_t s = 0; s + 1 < block.size(); ++s) fret = fret || std::isdigit(block[s].at(i));
            EXPECT_TRUE(fret) << "mark " << line[i] << " at " << i << " under no fret:\n" << out;
        }
    }
    return marks;
}

// A run of slurs over several lines (-c 10), each mark under its note in
// whichever line it falls, the classic fingering placing the lines afresh;
// and a string per channel, one string bent under a chord.
TEST(TechniqueLine, MarksFollowTheirColumnsAcrossLinesAndChords)
{
    const Bytes run_of_slurs = single(
        Track()
            .legato(0, 1, {52, 54, 52, 54, 52, 54, 52, 54, 52, 54, 52, 54, 52, 54, 52, 54, 52, 54, 52, 54}, 48, 4)
            .end_of_track());
    for (const char* fingering : {"--fingering=nearest", "--fingering=playable"}) {
        SCOPED_TRACE(fingering);
        const CliResult result = run(run_of_slurs, {fingering, "-c", "10", "--techniques"});
        ASSERT_EQ(result.status, 0) << result.out;
        EXPECT_GT(blocks(result.out).size(), 2U);
        EXPECT_EQ(marks_under_frets(result.out), "hphphphphphphphphph");
    }
    const Bytes bent_string = single(Track()
                                         .note_on(0, 1, 76, 90)
                                         .note_on(0, 2, 72, 90)
                                         .note_on(0, 3, 69, 90)
                                         .wheel_ramp(24, 2, centre, 16383, 5, 12)
                                         .note_off(72, 1, 76)
                                         .note_off(0, 2, 72)
                                         .note_off(0, 3, 69)
                                         .pitch_wheel(0, 2, centre)
                                         .end_of_track());
    const CliResult result = run(bent_string, {"--string-channels=1", "--techniques"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(marks_under_frets(result.out), "b");
}

// Straight playing shows no mark and no technique, with every fingering:
// picked notes with gaps, notes that touch as loud as the last, a chord, and
// a wheel moved only between notes.
TEST(TechniqueLine, NoneUnderStraightNotes)
{
    const std::vector<Bytes> files{
        single(Track().legato(0, 1, {52, 55, 53, 52}, 90, -6).end_of_track()),
        single(Track().legato(0, 1, {52, 55, 53, 52}, 96, 0).end_of_track()),
        single(Track().note_on(0, 1, 52).note_on(0, 1, 59).note_on(0, 1, 64).note_off(96, 1, 52).end_of_track(96)),
        single(Track()
                   .note_on(0, 1, 64)
                   .note_off(96, 1, 64)
                   .wheel_ramp(0, 1, centre, 16383, 5, 4)
                   .wheel_ramp(0, 1, 16383, centre, 5, 4)
                   .note_on(0, 1, 64)
                   .note_off(96, 1, 64)
                   .end_of_track()),
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const char* fingering : {"--fingering=nearest", "--fingering=playable"}) {
            SCOPED_TRACE(std::to_string(i) + " " + fingering);
            const CliResult text = run(files[i], {fingering, "--techniques"});
            ASSERT_EQ(text.status, 0);
            EXPECT_EQ(marks_under_frets(text.out), "");
            const CliResult json = run(files[i], {fingering, "--techniques", "--format=json"});
            EXPECT_NE(json.out.find(R"("techniques":[])"), std::string::npos);
            EXPECT_EQ(json.out.find(R"("techniques":[")"), std::string::npos);
        }
    }
}

// Each note's line in the JSON document, with the option, gains its list of
// techniques (empty for a straight note), its bend and the note it is joined
// from; nothing else of the document changes.
TEST(TechniqueLine, EachNoteOfTheJsonDocumentGainsItsTechniques)
{
    const std::string key = ",\"techniques\":";
    for (const Marked& c : marked_cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = c.options;
        options.push_back("--format=json");
        const std::string without = run(c.midi, options).out;
        options.push_back("--techniques");
        const CliResult result = run(c.midi, options);
        ASSERT_EQ(result.status, 0) << result.out;
        // A note's line ends with what it gains, then its closing brace.
        std::vector<std::string> found;
        std::string others = result.out;
        for (std::size_t at = others.find(key); at != std::string::npos; at = others.find(key, at)) {
            const std::size_t brace = others.rfind('}', others.find('\n', at));
            found.push_back(others.substr(at + key.size(), brace - at - key.size()));
            others.erase(at, brace - at);
        }
        EXPECT_EQ(found, c.json);
        EXPECT_EQ(others, without);
    }
}

} // namespace
} // namespace fretscribe
