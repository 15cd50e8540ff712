// The Guitar Pro 5 file: its bytes for a small score are those of the golden
// file alphaTab and TuxGuitar read as the score says (tests/readers/
// gp5_documents.py), the values the format cannot hold become ones it can,
// texts stay within their fields, the lyrics are laid out on their track's
// beats as readers of the format set them, every file reads through in the
// layout, and what the format cannot hold is refused.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/gp5_blocks.h"
#include "export/gp5_bytes.h"
#include "export/gp5_lyrics.h"
#include "export/gp5_values.h"
#include "midiwriter/description.h"
#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"
#include "support/trace.h"
#include "tabcheck/gp5_check.h"
#include "tabcheck/score_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::Track;
using testing::CliResult;

std::string fixture_text(const std::string& name)
{
    std::ifstream in(std::string(FRETSCRIBE_SOURCE_DIR) + "/../tests/fixtures/documents/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CliResult gp5(const Bytes& midi, std::vector<std::string> options = {}, const std::string& name = "song.mid")
{
    options.push_back("--format=gp5");
    options.push_back(name);
    return testing::run_on_bytes(options, midi);
}

TEST(Gp5, SmallScoreIsTheGoldenFile)
{
    const CliResult result = gp5(midiwriter::build_description(fixture_text("gp5-tiny.desc")), {}, "tiny.mid");
    ASSERT_EQ(result.status, 0) << result.out.substr(0, 200);
    const std::string golden = fixture_text("gp5-tiny.gp5");
    ASSERT_FALSE(golden.empty());
    std::size_t differ = 0;
    while (differ < golden.size() && differ < result.out.size() && golden[differ] == result.out[differ]) ++differ;
    EXPECT_EQ(result.out.size(), golden.size());
    EXPECT_EQ(differ, golden.size()) << "the first byte that differs";
}

TEST(Gp5, ValuesTheFormatCannotHoldBecomeOnesItCan)
{
    struct Case {
        NoteValue value;
        std::vector<Gp5Value> written;
    };
    // Types from the shortest: 4 the 64th, 8 the quarter, 10 the whole, 11 the breve.
    const std::vector<Case> cases{
        {{0, 8, 0, 1, 1}, {{0, false, 0}}},
        {{0, 10, 1, 1, 1}, {{-2, true, 0}}},
        {{0, 4, 0, 1, 1}, {{4, false, 0}}},
        {{0, 7, 0, 3, 2}, {{1, false, 3}}},
        {{0, 6, 0, 5, 4}, {{2, false, 5}}},
        {{0, 8, 2, 1, 1}, {{0, true, 0}, {2, false, 0}}},   // a dotted quarter and a 16th
        {{0, 10, 2, 1, 1}, {{-2, true, 0}, {0, false, 0}}}, // a dotted whole and a quarter
        {{0, 5, 2, 1, 1}, {{3, true, 0}}},                  // the 128th a quarter of it would be is too short
        {{0, 11, 0, 1, 1}, {{-2, false, 0}, {-2, false, 0}}},
        {{0, 11, 1, 1, 1}, {{-2, false, 0}, {-2, false, 0}, {-2, false, 0}}},
        {{0, 11, 2, 1, 1}, {{-2, false, 0}, {-2, false, 0}, {-2, false, 0}, {-1, false, 0}}},
        {{0, 3, 0, 1, 1}, {{4, false, 0}}},   // a 128th: the 64th
        {{0, 0, 0, 3, 2}, {{4, false, 3}}},   // a 1024th triplet: a 64th triplet
        {{0, 6, 0, 17, 16}, {{2, false, 0}}}, // a ratio the format lacks: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.value.type << " dots " << c.value.dots << " "
                                          << c.value.actual << ":" << c.value.normal);
        const Gp5Values values = gp5_values(c.value);
        ASSERT_EQ(values.count, c.written.size());
        for (std::size_t k = 0; k < values.count; ++k) {
            EXPECT_EQ(values.values[k].duration, c.written[k].duration) << k;
            EXPECT_EQ(values.values[k].dotted, c.written[k].dotted) << k;
            EXPECT_EQ(values.values[k].tuplet, c.written[k].tuplet) << k;
        }
    }
}

TEST(Gp5, TextKeepsWholeCharactersWithinItsField)
{
    struct Case {
        std::string text;
        std::size_t most;
        std::string written;
    };
    const std::vector<Case> cases{
        {"Lead guitar", 40, "Lead guitar"},
        {"Caf\xC3\xA9", 40, "Caf\xC3\xA9"},
        {"Caf\xC3\xA9", 4, "Caf"},     // the é would not fit whole
        {"a\tb\x01\x7F", 40, "a?b??"}, // control characters
        {"\xC3(\xFF", 40, "?(?"},      // bytes of no well-formed character
        {std::string(300, 'x'), 255, std::string(255, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(gp5_text(c.text, c.most), c.written) << c.text;
}

// Readers give each piece of the text to the next beat with notes, split at
// spaces and after a "-" (and the spaces after it): alphaTab and TuxGuitar
// read these layouts so (tests/readers/gp5_documents.py).
TEST(Gp5, LyricsAreLaidOutBeatByBeat)
{
    struct Step {
        bool opens_measure = false;
        std::size_t beats = 0; // with notes
        std::optional<ColumnLyric> lyric;
    };
    const Step measure{true, 0, {}};
    const auto sung = [](std::size_t beats, std::string text, Syllabic syllabic) {
        return Step{false, beats, ColumnLyric{std::move(text), syllabic}};
    };
    const auto played = [](std::size_t beats) { return Step{false, beats, {}}; };
    struct Case {
        std::string what;
        std::vector<Step> steps;
        std::uint64_t first_measure;
        std::string text;
    };
    const std::vector<Case> cases{
        {"a word of two syllables",
         {measure, sung(1, "Twin", Syllabic::begin), sung(1, "kle", Syllabic::end)},
         1,
         "Twin- kle"},
        {"a note between words: a space more",
         {measure, sung(1, "la", Syllabic::single), played(1), sung(1, "di", Syllabic::single)},
         1,
         "la  di"},
        {"a word held over a tied beat, then a note: a hyphen each",
         {measure, sung(2, "Sun", Syllabic::begin), measure, played(1), sung(1, "shine", Syllabic::end)},
         1,
         "Sun- - - shine"},
        {"from the measure of the first syllable, after a note of its own",
         {measure, played(1), measure, played(2), measure, played(1), sung(1, "la", Syllabic::single)},
         3,
         " la"},
        {"the text ends at the last syllable",
         {measure, sung(1, "la", Syllabic::begin), played(4), measure, played(1)},
         1,
         "la"},
        {"nothing sung", {measure, played(3), measure}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gp5Lyrics lyrics;
        for (const Step& step : c.steps) {
            if (step.opens_measure) lyrics.open_measure();
            lyrics.beats(step.beats, step.lyric ? &*step.lyric : nullptr);
        }
        EXPECT_EQ(lyrics.any(), !c.text.empty());
        if (lyrics.any()) {
            EXPECT_EQ(lyrics.first_measure(), c.first_measure);
        }
        EXPECT_EQ(lyrics.text(), c.text);
    }
}

TEST(Gp5, ALyricKeepsToOnePieceOfTheText)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"star, oh", "star,\xC2\xA0oh"},         // words of one note: a no-break space
        {"well-known", "well\xE2\x80\x90known"}, // a hyphen that splits nothing
        {"[oh]", "(oh)"},                        // no comment
        {"a\tb\xFF\xC3\xA9", "a?b?\xC3\xA9"},    // as the file's texts
    };
    for (const auto& [text, piece] : cases) EXPECT_EQ(gp5_lyric_piece(text), piece) << text;
}

// The lyrics of the first part whose columns carry syllables, from the
// measure of the first, on their track.
TEST(Gp5, TheFileCarriesTheFirstSungPartsLyrics)
{
    struct Case {
        std::string fixture;
        std::vector<std::string> options;
        int track;
        int measure;
        std::string text;
    };
    const std::vector<Case> cases{
        {"gp5-lyrics.desc", {}, 1, 2, " Sun- - - shine well\xE2\x80\x90known (oh) la\xC2\xA0la"},
        {"gp5-lyrics.desc", {"--tracks=2"}, 1, 1, "no words"},
        {"karaoke.desc", {}, 1, 1, "Twin- kle, twin- kle lit- tle star,\xC2\xA0oh How I won- - der"},
        {"band.desc", {}, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const CliResult result = gp5(midiwriter::build_description(fixture_text(c.fixture)), c.options);
        ASSERT_EQ(result.status, 0) << result.out.substr(0, 200);
        const tabcheck::Gp5Check check = tabcheck::check_gp5(result.out);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.lyrics_track, c.track);
        EXPECT_EQ(check.lyrics_measure, c.measure);
        EXPECT_EQ(check.lyrics, c.text);
    }
}

// A syllable on every tick, joined on the notes they fall on: the file
// grows with the texts.
TEST(Gp5, LyricsStayLinearWithASyllableOnEveryTick)
{
    Track notes;
    for (int i = 0; i < 500; ++i) {
        notes.note_on(0, 1, 60);
        for (int tick = 0; tick < 96; ++tick) notes.lyric(tick == 0 ? 0 : 1, tick % 2 == 0 ? "la" : "-");
        notes.note_off(1, 1, 60);
    }
    Track held;
    held.note_on(0, 1, 60);
    for (int tick = 0; tick < 20000; ++tick) held.lyric(1, " o");
    held.note_off(1, 1, 60).end_of_track();
    for (const auto& [midi, count] : std::vector<std::pair<Bytes, std::uint64_t>>{
             {testing::single(notes.end_of_track()).bytes(), 500}, {testing::single(held).bytes(), 1}}) {
        const CliResult result = gp5(midi);
        ASSERT_EQ(result.status, 0);
        const tabcheck::Gp5Check check = tabcheck::check_gp5(result.out);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.lyrics_track, 1);
        EXPECT_LE(result.out.size(), tabcheck::document_size_bound(midi.size(), count, check.counts));
    }
}

// A measure's bytes stay whole and in order however long it grows: past the
// room a block keeps for it, and past a block.
TEST(Gp5, BlocksKeepEachRecordWholeAndInOrder)
{
    const std::vector<std::size_t> sizes{10, 70000, 3, 3'000'000, 5, 0, 65536};
    Gp5Blocks blocks;
    for (std::size_t r = 0; r < sizes.size(); ++r) {
        blocks.begin_record();
        // In pieces of up to 1000 bytes, each byte telling its record and place.
        for (std::size_t done = 0; done < sizes[r];) {
            const std::size_t piece = std::min<std::size_t>(1000, sizes[r] - done);
            char* room = blocks.room(piece);
            for (std::size_t k = 0; k < piece; ++k) room[k] = static_cast<char>(r * 31 + (done + k) % 251);
            blocks.commit(room + piece);
            done += piece;
        }
        if (sizes[r] >= 4) blocks.patch_first_int(static_cast<std::int32_t>(r));
    }
    ASSERT_EQ(blocks.count(), sizes.size());
    for (std::size_t r = 0; r < sizes.size(); ++r) {
        SCOPED_TRACE(r);
        const std::string_view record = blocks.record(r);
        ASSERT_EQ(record.size(), sizes[r]);
        for (std::size_t k = 0; k < record.size(); ++k) {
            const char want =
                k < 4 && sizes[r] >= 4 ? static_cast<char>(k == 0 ? r : 0) : static_cast<char>(r * 31 + k % 251);
            if (record[k] != want) FAIL() << "byte " << k;
        }
    }
}

TEST(Gp5, EveryFileReadsThroughWithItsTracksAndMeasures)
{
    struct Case {
        std::string fixture;
        std::vector<std::string> options;
        std::uint64_t tracks;
    };
    const std::vector<Case> cases{
        {"band.desc", {"-f"}, 3},
        {"band.desc", {"-f", "--fingering=playable", "--tuning=A3,E4,A4,D5,G5,B5,E6", "--capo=3"}, 3},
        {"meters.desc", {"--grid=64,32t"}, 1}, // values shorter than a 64th
        {"triplets.desc", {"--grid=16,8t,16t"}, 1},
        {"swing.desc", {"--fingering=playable"}, 1},
        {"no-notes.desc", {}, 1},
        {"walking-bass.desc", {"--auto"}, 1},
        {"unisons.desc", {"--string-channels=1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const Bytes midi = midiwriter::build_description(fixture_text(c.fixture));
        const CliResult result = gp5(midi, c.options);
        ASSERT_EQ(result.status, 0) << result.out.substr(0, 200);
        const tabcheck::Gp5Check check = tabcheck::check_gp5(result.out);
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(check.counts.parts, c.tracks);
        EXPECT_EQ(check.counts.measures % c.tracks, 0U);
    }
}

TEST(Gp5, RefusesWhatTheFormatCannotHold)
{
    Track track;
    track.note_on(0, 1, 64).note_off(96, 1, 64).end_of_track(0);
    const Bytes one = testing::single(track).bytes();
    midiwriter::File many;
    many.tracks.assign(101, track);
    const Bytes tracks = many.bytes();
    struct Case {
        Bytes midi;
        std::vector<std::string> options;
        std::string error;
    };
    const std::vector<Case> cases{
        {one,
         {"--tuning=F#3,B3,E4,A4,D5,G5,B5,E6"},
         "A Guitar Pro track holds 7 strings at most, not the 8 of track 1."},
        {one,
         {"--tuning=F#3,B3,E4,A4,D5,G5,B5,E6", "--tracks=2"},
         "A Guitar Pro track holds 7 strings at most, not the 8 of the strings."},
        {tracks, {}, "A Guitar Pro file holds 100 tracks at most; 101 would print."},
        {one, {"--list-tracks"}, "--list-tracks writes text or json, not gp5."},
        {one, {"-p"}, "-p writes text, which --format=gp5 leaves out: use one or the other."},
    };
    for (const Case& c : cases) {
        const CliResult result = gp5(c.midi, c.options);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, "ERROR: " + c.error + "\n");
    }
}

} // namespace
} // namespace fretscribe
