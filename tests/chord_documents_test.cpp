// Chord symbols and diagrams in the documents: a part that strums chords gets
// one <harmony> with its <frame> before the first note of each chord change,
// and the same changes in its JSON "chords" and its Guitar Pro file's chord
// records; single-note lines get none, and a chord change on every column
// stays one symbol a column.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "midiwriter/midi_writer.h"
#include "support/chord_shapes.h"
#include "support/run_cli.h"
#include "tabcheck/gp5_check.h"
#include "tabcheck/json_value.h"
#include "tabcheck/score_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using tabcheck::JsonValue;

constexpr int quarter = 96;

// The program's strings lie an octave above a guitar's sounding notes.
const std::vector<int> program_tuning{52, 57, 62, 67, 71, 76};

std::string run_document(const Bytes& midi, const std::string& format, std::vector<std::string> options = {})
{
    options.push_back("--format=" + format);
    options.push_back("song.mid");
    const testing::CliResult result = testing::run_on_bytes(options, midi);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}

// Each shape strummed at once for `length` ticks, one after the other.
Track strums(Track track, const std::vector<std::string_view>& shapes, std::uint32_t length)
{
    for (const std::string_view shape : shapes) {
        const std::vector<int> pitches = testing::shape_pitches(shape, program_tuning);
        track.chord(0, 1, pitches);
        for (std::size_t i = 0; i < pitches.size(); ++i) track.note_off(i == 0 ? length : 0, 1, pitches[i]);
    }
    return track;
}

Track melody(Track track, const std::vector<int>& notes, std::uint32_t length)
{
    for (const int note : notes) track.note_on(0, 2, note).note_off(length, 2, note);
    return track;
}

// What a <harmony> of the score says: its symbol as printed, and its frame
// as fret per string from string 1 ("x" not played), "@first" above the nut.
struct Harmony {
    std::string symbol;
    std::string frame;
    bool before_a_note = false;

    bool operator==(const Harmony&) const = default;
};

void PrintTo(const Harmony& harmony, std::ostream* out)
{
    *out << harmony.symbol << " [" << harmony.frame << "]" << (harmony.before_a_note ? "" : " not before a note");
}

// The frame of the notes the tab shows in a column, from the JSON document's notes.
std::string shown_frame(const JsonValue& track, int column, std::size_t strings)
{
    std::vector<std::string> frets(strings, "x");
    int lowest = 0, highest = 0;
    for (const JsonValue& note : track["notes"].array()) {
        if (static_cast<int>(note["column"].number()) != column || note["string"].is_null()) continue;
        const int fret = static_cast<int>(note["fret"].number());
        frets.at(static_cast<std::size_t>(note["string"].number()) - 1) = std::to_string(fret);
        if (fret > 0) lowest = lowest == 0 ? fret : std::min(lowest, fret);
        highest = std::max(highest, fret);
    }
    std::string frame;
    for (const std::string& fret : frets) frame += fret + " ";
    return highest > 4 ? frame + "@" + std::to_string(lowest) : frame;
}

std::string element_text(std::string_view xml, std::string_view name)
{
    const std::string open = "<" + std::string(name) + ">";
    const std::size_t at = xml.find(open);
    if (at == std::string_view::npos) return "";
    const std::size_t start = at + open.size();
    return std::string(xml.substr(start, xml.find('<', start) - start));
}

std::string spelled(std::string_view xml, std::string_view name)
{
    const std::string alter = element_text(xml, std::string(name) + "-alter");
    return element_text(xml, std::string(name) + "-step") + (alter == "-1" ? "b" : alter == "1" ? "#" : "");
}

// The harmonies of each part, in order.
std::vector<std::vector<Harmony>> harmonies(std::string_view score)
{
    std::vector<std::vector<Harmony>> parts;
    for (std::size_t at = score.find("<part id="); at != std::string_view::npos;) {
        const std::size_t end = score.find("</part>", at);
        const std::string_view part = score.substr(at, end - at);
        parts.emplace_back();
        for (std::size_t h = part.find("<harmony>"); h != std::string_view::npos; h = part.find("<harmony>", h + 1)) {
            const std::size_t close = part.find("</harmony>", h);
            const std::string_view xml = part.substr(h, close - h);
            Harmony harmony;
            const std::size_t text = xml.find("<kind text=\"") + 12;
            harmony.symbol = spelled(xml, "root") + std::string(xml.substr(text, xml.find('"', text) - text));
            if (xml.find("<bass>") != std::string_view::npos) harmony.symbol += "/" + spelled(xml, "bass");
            std::vector<std::string> frets(std::stoul(element_text(xml, "frame-strings")), "x");
            for (std::size_t n = xml.find("<frame-note>"); n != std::string_view::npos;
                 n = xml.find("<frame-note>", n + 1)) {
                const std::string_view note = xml.substr(n);
                frets.at(std::stoul(element_text(note, "string")) - 1) = element_text(note, "fret");
            }
            for (const std::string& fret : frets) harmony.frame += fret + " ";
            if (const std::string first = element_text(xml, "first-fret"); !first.empty())
                harmony.frame += "@" + first;
            const std::size_t next = part.find_first_not_of(" \n", close + std::string_view("</harmony>").size());
            harmony.before_a_note = part.substr(next, 6) == "<note>";
            parts.back().push_back(harmony);
        }
        at = score.find("<part id=", end);
    }
    return parts;
}

// The same of the JSON document's "chords", with each change's tick.
std::vector<std::vector<Harmony>> json_chords(const JsonValue& document, std::vector<std::vector<int>>* ticks)
{
    std::vector<std::vector<Harmony>> parts;
    for (const JsonValue& track : document["tracks"].array()) {
        parts.emplace_back();
        ticks->emplace_back();
        if (!track.object().contains("chords")) continue; // a track that changes no chord
        for (const JsonValue& chord : track["chords"].array()) {
            Harmony harmony{chord["symbol"].text(), "", true};
            for (const JsonValue& fret : chord["frets"].array()) {
                harmony.frame +=
                    (fret.is_null() ? std::string("x") : std::to_string(static_cast<int>(fret.number()))) + " ";
            }
            const int first = static_cast<int>(chord["first_fret"].number());
            if (first > 1) harmony.frame += "@" + std::to_string(first);
            parts.back().push_back(harmony);
            ticks->back().push_back(static_cast<int>(chord["tick"].number()));
        }
    }
    return parts;
}

// The same of a Guitar Pro file's chord records, each on the beat of its
// measure that starts its column, as `beats` (measure, beat) has them.
std::vector<std::vector<Harmony>> gp5_chords(std::string_view file,
                                             std::vector<std::pair<std::size_t, std::size_t>>* beats = nullptr)
{
    const tabcheck::Gp5Check check = tabcheck::check_gp5(file);
    EXPECT_EQ(check.fault, "");
    std::vector<std::vector<Harmony>> parts(check.counts.parts);
    for (const tabcheck::Gp5Chord& chord : check.chords) {
        Harmony harmony{chord.name, "", true};
        for (const int fret : chord.frets)
            harmony.frame += (fret < 0 ? std::string("x") : std::to_string(fret)) + " ";
        if (chord.first_fret > 1) harmony.frame += "@" + std::to_string(chord.first_fret);
        parts.at(chord.track).push_back(harmony);
        if (beats != nullptr && chord.track == 0) beats->emplace_back(chord.measure, chord.beat);
    }
    return parts;
}

TEST(ChordDocuments, AStrummedProgressionHasASymbolAndADiagramAChange)
{
    midiwriter::File file;
    file.division = quarter;
    // Two strums a chord; then a barre up the neck, a slash chord and a power chord.
    file.tracks.push_back(strums(Track().name(0, "Rhythm"),
                                 {"320003", "320003", "x32010", "x32010", "xx0232", "xx0232", "x02010", "x02010",
                                  "577655", "577655", "032010", "022xxx"},
                                 quarter)
                              .end_of_track());
    file.tracks.push_back(
        melody(Track().name(0, "Lead"), {64, 66, 67, 69, 71, 69, 67, 66, 64, 62, 64, 66}, quarter).end_of_track());
    const Bytes midi = file.bytes();

    const std::string score = run_document(midi, "musicxml");
    EXPECT_EQ(tabcheck::score_fault(score), "");
    const std::vector<std::vector<Harmony>> written = harmonies(score);
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[1], std::vector<Harmony>{}) << "a single-note line has no symbols";

    // The JSON document has the same changes, at the strums that change.
    const JsonValue document = tabcheck::parse_json(run_document(midi, "json"));
    std::vector<std::vector<int>> ticks;
    EXPECT_EQ(json_chords(document, &ticks), written);
    EXPECT_EQ(ticks[0],
              (std::vector<int>{0, 2 * quarter, 4 * quarter, 6 * quarter, 8 * quarter, 10 * quarter, 11 * quarter}));
    std::vector<std::string> symbols;
    for (const Harmony& harmony : written[0]) symbols.push_back(harmony.symbol);
    EXPECT_EQ(symbols, (std::vector<std::string>{"G", "C", "D", "Am7", "A", "C/E", "E5"}));
    // The Guitar Pro file's beats carry them too: in 4/4, the first beat of
    // a measure and the third (two strums, each a quarter note, a chord).
    std::vector<std::pair<std::size_t, std::size_t>> beats;
    EXPECT_EQ(gp5_chords(run_document(midi, "gp5"), &beats), written);
    EXPECT_EQ(beats, (std::vector<std::pair<std::size_t, std::size_t>>{
                         {0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {2, 3}}));
    // Each diagram is the shape the tab plays there, before the strum's first note.
    const JsonValue& rhythm = document["tracks"].array().at(0);
    for (std::size_t i = 0; i < written[0].size(); ++i) {
        const int column = static_cast<int>(rhythm["chords"].array().at(i)["column"].number());
        EXPECT_EQ(written[0][i].frame, shown_frame(rhythm, column, 6)) << written[0][i].symbol;
        EXPECT_TRUE(written[0][i].before_a_note) << written[0][i].symbol;
    }
}

// Drums strike many notes at once but play no chords: three strikes
// on channel 10 (high bongo, low conga and high agogo) are C, E and G, which
// on a guitar's channel are C.
TEST(ChordDocuments, DrumsPlayNoChords)
{
    const auto hits = [](int channel) {
        midiwriter::File file;
        file.division = quarter;
        Track track;
        for (int beat = 0; beat < 8; ++beat) {
            track.chord(0, channel, {60, 64, 67});
            track.note_off(quarter, channel, 60).note_off(0, channel, 64).note_off(0, channel, 67);
        }
        file.tracks.push_back(track.end_of_track());
        return file.bytes();
    };
    std::vector<std::vector<int>> ticks;
    for (const int channel : {1, 10}) {
        SCOPED_TRACE(channel);
        const std::size_t symbols = channel == 10 ? 0 : 1;
        EXPECT_EQ(harmonies(run_document(hits(channel), "musicxml")).at(0).size(), symbols);
        EXPECT_EQ(json_chords(tabcheck::parse_json(run_document(hits(channel), "json")), &ticks).at(0).size(),
                  symbols);
        EXPECT_EQ(gp5_chords(run_document(hits(channel), "gp5")).at(0).size(), symbols);
    }
}

// Symbols are spelt as the notes are: flats in a key of flats.
TEST(ChordDocuments, SymbolsAreSpeltByTheKey)
{
    const std::vector<std::string_view> shapes{"133211", "x13331", "xx0331", "x13331"};
    midiwriter::File sharps, flats;
    sharps.division = flats.division = quarter;
    sharps.tracks.push_back(strums(Track(), shapes, quarter).end_of_track());
    flats.tracks.push_back(strums(Track().key_signature(0, -1, 0), shapes, quarter).end_of_track());
    const auto symbols = [](const Bytes& midi) {
        std::vector<std::string> found;
        const std::vector<std::vector<Harmony>> score = harmonies(run_document(midi, "musicxml"));
        for (const Harmony& harmony : score.at(0)) found.push_back(harmony.symbol);
        std::vector<std::vector<int>> ticks;
        const std::vector<std::vector<Harmony>> json =
            json_chords(tabcheck::parse_json(run_document(midi, "json")), &ticks);
        for (const Harmony& harmony : json.at(0)) found.push_back(harmony.symbol);
        const std::vector<std::vector<Harmony>> gp5 = gp5_chords(run_document(midi, "gp5"));
        for (const Harmony& harmony : gp5.at(0)) found.push_back(harmony.symbol);
        return found;
    };
    EXPECT_EQ(symbols(flats.bytes()),
              (std::vector<std::string>{"F", "Bb", "Bb/D", "Bb", "F", "Bb", "Bb/D", "Bb", "F", "Bb", "Bb/D", "Bb"}));
    // The file states no key: F major is the key its pitches suggest, so the
    // flats stay; in G, sharps.
    midiwriter::File in_g = sharps;
    in_g.tracks[0] = strums(Track().key_signature(0, 1, 0), shapes, quarter).end_of_track();
    EXPECT_EQ(symbols(in_g.bytes()),
              (std::vector<std::string>{"F", "A#", "A#/D", "A#", "F", "A#", "A#/D", "A#", "F", "A#", "A#/D", "A#"}));
}

// Hostile input: a different chord on every tick stays one symbol a column,
// and the documents grow as the file does.
TEST(ChordDocuments, AChordChangeOnEveryTickStaysLinear)
{
    const auto every_tick = [](int columns) {
        midiwriter::File file;
        file.division = quarter;
        Track track;
        for (int i = 0; i < columns; ++i) {
            const std::vector<int> pitches = testing::shape_pitches(i % 2 == 0 ? "x32010" : "320003", program_tuning);
            track.chord(i == 0 ? 0 : 1, 1, pitches);
            for (std::size_t n = 0; n < pitches.size(); ++n) track.note_off(0, 1, pitches[n]);
        }
        file.tracks.push_back(track.end_of_track());
        return file.bytes();
    };
    std::vector<std::size_t> sizes;
    for (const int columns : {1000, 2000}) {
        const Bytes midi = every_tick(columns);
        const std::string score = run_document(midi, "musicxml");
        const tabcheck::ScoreCheck check = tabcheck::check_score(score);
        EXPECT_EQ(check.fault, "");
        const std::vector<std::vector<Harmony>> written = harmonies(score);
        ASSERT_EQ(written.size(), 1U);
        EXPECT_EQ(written[0].size(), static_cast<std::size_t>(columns));
        std::vector<std::vector<int>> ticks;
        const std::string json = run_document(midi, "json");
        EXPECT_EQ(json_chords(tabcheck::parse_json(json), &ticks).at(0).size(), static_cast<std::size_t>(columns));
        const std::uint64_t notes = std::uint64_t{11} * static_cast<std::uint64_t>(columns) / 2; // 5 and 6 a pair
        EXPECT_LE(score.size(), tabcheck::document_size_bound(midi.size(), notes, check.counts));
        EXPECT_LE(json.size(), tabcheck::document_size_bound(midi.size(), notes, check.counts));
        const std::string gp5 = run_document(midi, "gp5");
        EXPECT_EQ(gp5_chords(gp5).at(0).size(), static_cast<std::size_t>(columns));
        EXPECT_LE(gp5.size(), tabcheck::document_size_bound(midi.size(), notes, tabcheck::check_gp5(gp5).counts));
        sizes.push_back(score.size() + json.size());
    }
    // Twice the columns, twice the bytes: numbers a digit longer aside.
    EXPECT_LE(sizes[1], 2 * sizes[0] + sizes[0] / 20);
    EXPECT_GE(sizes[1], 2 * sizes[0] - sizes[0] / 20);
}

} // namespace
} // namespace fretscribe
