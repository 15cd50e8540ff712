// A file's lyrics: the reader keeps each lyric and text event whole with its
// tick when a document is written, the file's lyric events or else a
// karaoke file's text events are its lyrics, the JSON document gives each
// part the syllables of its track, and the score sets them under the notes
// they fall on; both escaped, in a size linear in them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/tab.h"
#include "export/musicxml.h"
#include "midiwriter/midi_writer.h"
#include "support/captured_run.h"
#include "support/run_cli.h"
#include "support/songs.h"
#include "support/trace.h"
#include "tabcheck/json_value.h"
#include "tabcheck/score_check.h"

namespace fretscribe {
namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;
using tabcheck::JsonArray;
using tabcheck::JsonValue;

// Reads `file` into the run's database, times kept as for a document when asked.
void load(Program& g, const File& file, bool keep_times)
{
    const Bytes bytes = file.bytes();
    g.db.keep_times = keep_times;
    g.reader.file_bytes = bytes;
    read_midi_file(g);
    g.reader.fp.close(); // the bytes go out of scope
    g.reader.file_bytes.reset();
}

std::vector<std::pair<std::uint64_t, std::string>> timed(const TimedTexts& texts)
{
    std::vector<std::pair<std::uint64_t, std::string>> all;
    for (const TimedText& text : texts.texts) all.emplace_back(text.tick, std::string(texts.text(text)));
    return all;
}

TEST(LyricReading, KeepsEachLyricAndTextEventWholeWithItsTick)
{
    const std::string long_lyric(10000, 'a');
    Track track;
    track.lyric(0, " Hap").note_on(0, 1, 60).text(48, "/x \t").lyric(48, "py\x01 ").lyric(0, "");
    track.lyric(0, std::string("ab\0cd", 5)).lyric(0, long_lyric);
    // Past 32 bits of ticks: seventeen of the longest delta times.
    for (int i = 0; i < 17; ++i) track.control(0x0FFFFFFF, 1, 7, 100);
    track.lyric(0, "late").end_of_track();
    testing::CapturedRun run;
    load(run.g, testing::single(track), true);
    const track_node& read = run.g.db.music_db.at(0);
    const TrackTimedTexts& kept = run.g.db.timed_texts.at(0);
    const std::uint64_t late = 17ULL * 0x0FFFFFFF + 96;
    const std::vector<std::pair<std::uint64_t, std::string>> lyrics{
        {0, " Hap"}, {96, "py\x01 "}, {96, "ab"}, {96, long_lyric}, {late, "late"}};
    EXPECT_EQ(timed(kept.lyrics), lyrics) << "as the file holds them, to a zero byte; an empty one is none";
    EXPECT_EQ(timed(kept.text_events), (std::vector<std::pair<std::uint64_t, std::string>>{{48, "/x \t"}}));
    EXPECT_EQ(read.lyric, "late") << "the text's own copy is as before";
    EXPECT_EQ(read.text_event, "/x");

    // A lyric longer than what is left of its track keeps what is there.
    testing::CapturedRun cut_run;
    load(cut_run.g, testing::single(Track().note_on(0, 1, 60).raw({0x00, 0xFF, 0x05, 0x7F, 'a', 'b', 'c'})), true);
    EXPECT_EQ(timed(cut_run.g.db.timed_texts.at(0).lyrics),
              (std::vector<std::pair<std::uint64_t, std::string>>{{0, "abc"}}));

    // The text keeps no times, and so no timed texts.
    testing::CapturedRun text_run;
    load(text_run.g, testing::single(track), false);
    EXPECT_TRUE(text_run.g.db.timed_texts.empty());
}

JsonValue document(const File& file, std::vector<std::string> options = {})
{
    options.push_back("--format=json");
    options.push_back("song.mid");
    const testing::CliResult result = testing::run_on_bytes(options, file.bytes());
    EXPECT_EQ(result.status, 0) << result.out;
    return tabcheck::parse_json(result.out);
}

// Each part's syllables as "tick text syllabic break", or "none" without the key.
std::vector<std::string> lyrics_by_part(const JsonValue& json)
{
    std::vector<std::string> parts;
    for (const JsonValue& part : json["tracks"].array()) {
        if (part.object().count("lyrics") == 0) {
            parts.push_back("none");
            continue;
        }
        std::string line;
        for (const JsonValue& syllable : part["lyrics"].array()) {
            if (!line.empty()) line += ", ";
            line += std::to_string(static_cast<std::uint64_t>(syllable["tick"].number())) + " " +
                    syllable["text"].text() + " " + syllable["syllabic"].text();
            if (!syllable["break"].is_null()) line += " " + syllable["break"].text();
        }
        parts.push_back(line);
    }
    return parts;
}

TEST(JsonLyrics, AKaraokeFilesWordsGoToTheFirstPart)
{
    const JsonValue json = document(testing::karaoke_song());
    EXPECT_EQ(lyrics_by_part(json),
              (std::vector<std::string>{"0 Hap begin paragraph, 96 py end, 192 birth begin, 288 day end, "
                                        "384 To single line, 480 you single",
                                        "none"}));
    const JsonValue& second = json["tracks"].array().at(0)["lyrics"].array().at(1);
    EXPECT_DOUBLE_EQ(second["seconds"].number(), 0.5);
    // The bass printed alone takes the words, as the first part printed.
    EXPECT_EQ(lyrics_by_part(document(testing::karaoke_song(), {"--tracks=4"})).at(0).substr(0, 6), "0 Hap ");
}

TEST(JsonLyrics, LyricEventsStayWithTheirTracksPart)
{
    File file;
    // Lyric events win over a karaoke file's text events.
    file.tracks.push_back(Track().text(0, "@KMIDI KARAOKE FILE").text(0, "words").end_of_track());
    file.tracks.push_back(Track().note_on(0, 1, 60).end_of_track(96));
    file.tracks.push_back(
        Track().lyric(0, "Hel").note_on(0, 1, 64).lyric(96, "lo ").note_on(96, 1, 65).end_of_track());
    file.tracks.push_back(Track().lyric(0, "Gone ").note_on(0, 1, 67).end_of_track(96));
    EXPECT_EQ(lyrics_by_part(document(file, {"--tracks=2-3"})),
              (std::vector<std::string>{"none", "0 Hel begin, 96 lo end"}))
        << "a printed track without lyrics has none, and an unprinted one's are left out";
}

TEST(JsonLyrics, TextEventsAreLyricsOnlyInAKaraokeFile)
{
    File plain;
    plain.tracks.push_back(Track().text(0, "Verse").note_on(0, 1, 60).text(96, "Chorus").end_of_track(96));
    EXPECT_EQ(lyrics_by_part(document(plain)), (std::vector<std::string>{"none"}));
    File karaoke;
    // The mark may come in any track, after the words even.
    karaoke.tracks.push_back(Track().text(0, "Verse").note_on(0, 1, 60).end_of_track(96));
    karaoke.tracks.push_back(Track().text(0, "@KMIDI KARAOKE FILE").end_of_track());
    EXPECT_EQ(lyrics_by_part(document(karaoke)), (std::vector<std::string>{"0 Verse single"}));
}

TEST(JsonLyrics, TextsAreEscapedAndWellFormed)
{
    const std::string hostile = std::string("\"q\" \\ \x01\x1f\x7f") + "\xff" + "\xc3\xa9" + "\xe2\x82";
    Track track;
    track.lyric(0, hostile).note_on(0, 1, 60).lyric(0, std::string(10000, 'o') + "-").end_of_track(96);
    const JsonValue json = document(testing::single(track));
    const JsonArray& lyrics = json["tracks"].array().at(0)["lyrics"].array();
    ASSERT_EQ(lyrics.size(), 2U);
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_EQ(lyrics[0]["text"].text(),
              std::string("\"q\" \\ \x01\x1f\x7f") + replacement + "\xc3\xa9" + replacement + replacement);
    EXPECT_EQ(lyrics[1]["text"].text(), std::string(10000, 'o'));
    EXPECT_EQ(lyrics[1]["syllabic"].text(), "single") << "the last syllable ends its word, a hyphen or not";
}

TEST(JsonLyrics, WithoutADivisionSecondsAreNull)
{
    Track track;
    track.lyric(0, "la").note_on(0, 1, 60).end_of_track(96);
    const JsonValue json = document(testing::single(track, 0));
    EXPECT_TRUE(json["tracks"].array().at(0)["lyrics"].array().at(0)["seconds"].is_null());
}

TEST(JsonLyrics, SizeStaysLinearWithALyricOnEveryTick)
{
    constexpr int count = 50000;
    Track track;
    track.note_on(0, 1, 60);
    for (int i = 0; i < count; ++i) track.lyric(1, i % 7 == 0 ? "\r" : "a");
    track.end_of_track(0);
    const File file = testing::single(track);
    const Bytes midi = file.bytes();
    const testing::CliResult result = testing::run_on_bytes({"--format=json", "song.mid"}, midi);
    ASSERT_EQ(result.status, 0);
    const std::uint64_t syllables = tabcheck::count_json_syllables(result.out);
    EXPECT_EQ(syllables, count - (count + 6) / 7) << "a mark alone is no syllable";
    EXPECT_EQ(tabcheck::parse_json(result.out)["tracks"].array().at(0)["lyrics"].array().size(), syllables);
    EXPECT_LE(result.out.size(), tabcheck::document_size_bound(midi.size(), 1, {}, syllables));
}

std::string score_of(const Bytes& midi, std::vector<std::string> options = {})
{
    options.push_back("--format=musicxml");
    options.push_back("song.mid");
    const testing::CliResult result = testing::run_on_bytes(options, midi);
    EXPECT_EQ(result.status, 0) << result.out.substr(0, 300);
    EXPECT_EQ(tabcheck::score_fault(result.out), "");
    return result.out;
}

// The text from the first `open` at or after `from` to the `close` after it.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t from)
{
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) return "(no " + open + ")";
    const std::size_t end = text.find(close, start);
    return text.substr(start + open.size(), end - start - open.size());
}

// Each <note> on a staff (1 or 2 of a part's two; "" a part's only one) of
// each part as the score writes it: "rest", "chord" (a chord's later note),
// "tied" (a tie's continuation) or "note", then its lyric's syllabic and raw
// text when it has one.
std::vector<std::vector<std::string>> notes_by_part(const std::string& score, const std::string& staff)
{
    std::vector<std::vector<std::string>> parts;
    for (std::size_t part = score.find("<part id="); part != std::string::npos;) {
        const std::size_t next = score.find("<part id=", part + 1);
        const std::string_view body = std::string_view(score).substr(part, next - part);
        parts.emplace_back();
        for (std::size_t at = body.find("<note>"); at != std::string_view::npos; at = body.find("<note>", at + 1)) {
            const std::string note(body.substr(at, body.find("</note>", at) - at));
            if (!staff.empty() && note.find("<staff>" + staff + "</staff>") == std::string::npos) continue;
            std::string shown = note.find("<rest/>") != std::string::npos                ? "rest"
                                : note.find("<chord/>") != std::string::npos             ? "chord"
                                : note.find("<tie type=\"stop\"/>") != std::string::npos ? "tied"
                                                                                         : "note";
            if (const std::size_t lyric = note.find("<lyric number=\"1\">"); lyric != std::string::npos)
                shown += " " + between(note, "<syllabic>", "</syllabic>", lyric) + " " +
                         between(note, "<text>", "</text>", lyric);
            parts.back().push_back(shown);
        }
        part = next;
    }
    return parts;
}

TEST(MusicXmlLyrics, AKaraokeFilesSyllablesLandOnTheirNotes)
{
    const std::vector<std::string> sung{
        "note begin Hap",  "note end py", "note begin birth", "note end day", "note single To",
        "note single you", "rest"};
    // On the notation staff, or on the TAB staff where it is the only one.
    const std::string both = score_of(testing::karaoke_song().bytes());
    const std::vector<std::vector<std::string>> notation = notes_by_part(both, "1");
    ASSERT_EQ(notation.size(), 2U);
    EXPECT_EQ(notation[0], sung);
    const std::vector<std::vector<std::string>> tab = notes_by_part(both, "2");
    const std::vector<std::vector<std::string>> tab_alone =
        notes_by_part(score_of(testing::karaoke_song().bytes(), {"--staves=tab"}), "");
    ASSERT_EQ(tab_alone.size(), 2U);
    EXPECT_EQ(tab_alone[0], sung);
    for (const auto& parts : {notation, tab, tab_alone}) {
        for (const std::string& note : parts[1])
            EXPECT_EQ(note.find(' '), std::string::npos) << "the bass sings none";
    }
    for (const std::string& note : tab[0]) EXPECT_EQ(note.find(' '), std::string::npos) << "nor the TAB staff of two";
}

TEST(MusicXmlLyrics, EachColumnTakesTheSyllablesSungOnIt)
{
    Track track;
    track.lyric(0, "\\Hap").note_on(48, 1, 60).note_off(48, 1, 60);                  // before the first note: on it
    track.lyric(0, "py ").note_on(0, 1, 62).lyric(24, "oh ");                        // two on one note
    track.note_off(72, 1, 62).lyric(0, "birth").chord(0, 1, {64, 67});               // on a chord's first note
    track.note_off(96, 1, 64).note_off(0, 1, 67).lyric(0, "day ").note_on(0, 1, 65); // tied over the bar line
    track.note_off(192, 1, 65).lyric(0, "lost ").note_on(0, 1, 20); // below the strings: a rest on the tab
    track.note_off(96, 1, 20).lyric(0, "end ").note_on(0, 1, 60).note_off(96, 1, 60);
    track.lyric(28, "gone").end_of_track(); // after the last note has ended
    const Bytes midi = testing::single(track).bytes();
    // Rests before the first note and to the bar's end; the notation staff
    // writes every note, and the TAB staff alone a rest for the one it does not show.
    const std::vector<std::vector<std::string>> notation = notes_by_part(score_of(midi), "1");
    ASSERT_EQ(notation.size(), 1U);
    EXPECT_EQ(notation[0],
              (std::vector<std::string>{"rest", "note begin Hap", "note end py oh", "note begin birth", "chord",
                                        "note end day", "tied", "note single lost", "note single end", "rest"}));
    const std::vector<std::vector<std::string>> tab = notes_by_part(score_of(midi, {"--staves=tab"}), "");
    ASSERT_EQ(tab.size(), 1U);
    EXPECT_EQ(tab[0], (std::vector<std::string>{"rest", "note begin Hap", "note end py oh", "note begin birth",
                                                "chord", "note end day", "tied", "rest", "note single end", "rest"}));
}

TEST(MusicXmlLyrics, LyricsWithoutNotesUnderThemAreLeftOut)
{
    // Words and no tune: the score's one part of rests sings nothing.
    File words;
    words.tracks.push_back(Track().text(0, "@KMIDI KARAOKE FILE").text(96, "la").text(96, " la").end_of_track());
    EXPECT_EQ(score_of(words.bytes()).find("<lyric"), std::string::npos);
    // Every word after the part's notes have ended.
    Track late;
    late.note_on(0, 1, 60).note_off(96, 1, 60).lyric(1, "late").lyric(500, "later").end_of_track(1000);
    EXPECT_EQ(score_of(testing::single(late).bytes()).find("<lyric"), std::string::npos);
}

TEST(MusicXmlLyrics, TextsAreEscapedWholeAndWellFormed)
{
    const std::string hostile = std::string("<&> \x01\x1f\x7f") + "\xff" + "\xc3\xa9" + "\xe2\x82";
    const std::string long_syllable(10000, 'o');
    Track track;
    track.lyric(0, hostile + " ").note_on(0, 1, 60).note_off(96, 1, 60).lyric(0, long_syllable).note_on(0, 1, 62);
    track.note_off(96, 1, 62).end_of_track();
    const std::vector<std::vector<std::string>> parts = notes_by_part(score_of(testing::single(track).bytes()), "1");
    ASSERT_EQ(parts.size(), 1U);
    ASSERT_GE(parts[0].size(), 2U);
    EXPECT_EQ(parts[0][0], "note single " + xml_text(hostile));
    EXPECT_EQ(parts[0][1], "note single " + long_syllable);
}

TEST(MusicXmlLyrics, SizeStaysLinearWithALyricOnEveryTick)
{
    // A note a quarter, and a syllable on every tick: 96 joined on each.
    Track track;
    for (int i = 0; i < 500; ++i) {
        track.note_on(0, 1, 60);
        for (int tick = 0; tick < 96; ++tick) track.lyric(tick == 0 ? 0 : 1, tick % 2 == 0 ? "la" : "-");
        track.note_off(1, 1, 60);
    }
    // And one long note under a syllable on every tick.
    Track held;
    held.note_on(0, 1, 60);
    for (int tick = 0; tick < 20000; ++tick) held.lyric(1, " o");
    held.note_off(1, 1, 60).end_of_track();
    for (const auto& [midi, notes] : std::vector<std::pair<Bytes, std::uint64_t>>{
             {testing::single(track.end_of_track()).bytes(), 500}, {testing::single(held).bytes(), 1}}) {
        const std::string score = score_of(midi);
        EXPECT_NE(score.find("<lyric"), std::string::npos);
        EXPECT_LE(score.size(), tabcheck::document_size_bound(midi.size(), notes, tabcheck::count_score(score)));
    }
}

} // namespace
} // namespace fretscribe
