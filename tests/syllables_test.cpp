// Lyric events as syllables: the marks of karaoke files and of lyric events
// say where words and lines part and are taken off the text, and a part's
// syllables from several tracks come in order of tick.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "music/lyric_sources.h"
#include "music/syllables.h"

namespace fretscribe {
namespace {

// Events a tick apart, in order.
TimedTexts texts_of(const std::vector<std::string>& events, std::uint64_t first_tick = 0)
{
    TimedTexts texts;
    std::uint64_t tick = first_tick;
    for (const std::string& event : events) {
        texts.texts.push_back(
            {tick++, static_cast<std::uint32_t>(texts.bytes.size()), static_cast<std::uint32_t>(event.size())});
        texts.bytes += event;
    }
    return texts;
}

// A syllable as a line: its text, then - for a word going on before or
// after it, and / or \ for the line or paragraph it starts.
std::string shown(const Syllable& syllable)
{
    std::string line;
    if (syllable.starts == LyricBreak::line) line += "/";
    if (syllable.starts == LyricBreak::paragraph) line += "\\";
    if (syllable.syllabic == Syllabic::middle || syllable.syllabic == Syllabic::end) line += "-";
    line += syllable.text;
    if (syllable.syllabic == Syllabic::begin || syllable.syllabic == Syllabic::middle) line += "-";
    return line;
}

template <typename Stream>
std::vector<std::string> all_shown(Stream& stream)
{
    std::vector<std::string> lines;
    while (const std::optional<Syllable> syllable = stream.next()) lines.push_back(shown(*syllable));
    return lines;
}

std::vector<std::string> syllables(const std::vector<std::string>& events, LyricKind kind)
{
    const TimedTexts texts = texts_of(events);
    SyllableStream stream(texts, kind);
    return all_shown(stream);
}

struct MarksCase {
    const char* name;
    LyricKind kind;
    std::vector<std::string> events;
    std::vector<std::string> syllables;
};

void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.name; }

class Marks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(Marks, GiveEachSyllableItsPlaceInItsWord)
{
    const MarksCase& c = GetParam();
    EXPECT_EQ(syllables(c.events, c.kind), c.syllables);
}

constexpr LyricKind karaoke = LyricKind::karaoke_text;
constexpr LyricKind lyric = LyricKind::lyric_events;

INSTANTIATE_TEST_SUITE_P(
    Syllables, Marks,
    ::testing::Values(
        // Karaoke: a leading space starts a word, "/" a line, "\" a
        // paragraph; without one the syllable goes on with its word.
        MarksCase{
            "karaoke_song",
            karaoke,
            {"@KMIDI KARAOKE FILE", "@LENGL", "@THappy Birthday", "\\Hap", "py", " birth", "day", "/To", " you"},
            {"\\Hap-", "-py", "birth-", "-day", "/To", "you"}},
        MarksCase{"karaoke_long_word", karaoke, {" beau", "ti", "ful", " day"}, {"beau-", "-ti-", "-ful", "day"}},
        MarksCase{"karaoke_trailing_space", karaoke, {"Hel", "lo ", "world"}, {"Hel-", "-lo", "world"}},
        MarksCase{"karaoke_marks_alone", karaoke, {"Hap", "/", "py", "\\", " ", "oh"}, {"Hap", "/py", "\\oh"}},
        MarksCase{"karaoke_paragraph_outranks_line", karaoke, {"a", "/\\b", "\\/c"}, {"a", "\\b", "\\c"}},
        // Lyric events: a trailing space ends a word, as the recommended
        // practice for lyric events writes them; without one it goes on.
        MarksCase{"lyric_spaces", lyric, {"Hap", "py ", "birth", "day "}, {"Hap-", "-py", "birth-", "-day"}},
        MarksCase{"lyric_leading_spaces", lyric, {" Hap", "py", " birth", "day"}, {"Hap-", "-py", "birth-", "-day"}},
        // A "-" carries the word on; a track without spaces gives a word an event.
        MarksCase{"lyric_hyphens",
                  lyric,
                  {"Hap-", "py", "birth-", "day", "to", "you"},
                  {"Hap-", "-py", "birth-", "-day", "to", "you"}},
        MarksCase{"lyric_hyphen_before_space", lyric, {"Hap- ", "py ", "to "}, {"Hap-", "-py", "to"}},
        MarksCase{"lyric_words", lyric, {"Hello", "world"}, {"Hello", "world"}},
        MarksCase{"lyric_hyphen_alone", lyric, {"Hap", "-", "py", "oh"}, {"Hap-", "-py", "oh"}},
        // A carriage return ends a line, a line feed a paragraph, and the word with it.
        MarksCase{"lyric_line_ends", lyric, {"one\r", "two\n", "three"}, {"one", "/two", "\\three"}},
        MarksCase{"lyric_line_end_inside_spaces",
                  lyric,
                  {"Hap", "py\r", "new ", "day-\r", "x"},
                  {"Hap-", "-py", "/new", "day", "/x"}},
        // Headers are a karaoke file's: a lyric starting with "@" is sung.
        MarksCase{"lyric_at_sign", lyric, {"@home"}, {"@home"}},
        // What comes before a track's last header is information, as one
        // program writes the song's length among them.
        MarksCase{"karaoke_information_among_headers",
                  karaoke,
                  {"@KMIDI KARAOKE FILE", "DURATION: 46", "@LENGL", "\\Twin", "kle, ", "Twin"},
                  {"\\Twin-", "-kle,", "Twin"}},
        MarksCase{"karaoke_headers_only", karaoke, {"@KMIDI KARAOKE FILE", "@V0100", "@IBy ear"}, {}},
        MarksCase{"marks_only", lyric, {" ", "-", "\r"}, {}},
        // Marks inside a text are text.
        MarksCase{"inner_marks_kept", karaoke, {"rock/roll", " a-b", "x y"}, {"rock/roll", "a-b-", "-x y"}}),
    [](const ::testing::TestParamInfo<MarksCase>& param_info) { return std::string(param_info.param.name); });

TEST(Syllables, KeepTheirTicksAndTextsWholeWithoutTheirMarks)
{
    const std::string long_syllable(10000, 'o');
    const TimedTexts texts = texts_of({"/" + long_syllable + "-", "\x01\xff", " x "}, 5000000000ULL);
    SyllableStream stream(texts, LyricKind::karaoke_text);
    const std::optional<Syllable> first = stream.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tick, 5000000000ULL);
    EXPECT_EQ(first->text, long_syllable);
    EXPECT_EQ(first->syllabic, Syllabic::begin);
    EXPECT_EQ(first->starts, LyricBreak::line);
    const std::optional<Syllable> second = stream.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tick, 5000000001ULL);
    EXPECT_EQ(second->text, "\x01\xff") << "bytes are the writers' to escape";
    EXPECT_EQ(second->syllabic, Syllabic::end);
    EXPECT_EQ(stream.next()->text, "x");
    EXPECT_FALSE(stream.next());
    EXPECT_FALSE(stream.next()) << "an ended stream stays ended";
}

TEST(PartSyllables, ComeInOrderOfTickEachTrackWithItsOwnWords)
{
    // Track one sings "Hap-py" across track two's "oh" at the tick between.
    TimedTexts one;
    TimedTexts two;
    const auto add = [](TimedTexts& texts, std::uint64_t tick, const std::string& text) {
        texts.texts.push_back(
            {tick, static_cast<std::uint32_t>(texts.bytes.size()), static_cast<std::uint32_t>(text.size())});
        texts.bytes += text;
    };
    add(one, 0, "Hap");
    add(one, 20, "py");
    add(one, 30, " day");
    add(two, 10, " oh");
    add(two, 30, " yes");
    PartSyllables part(LyricSources{LyricKind::karaoke_text, {&one, &two}});
    std::vector<std::pair<std::uint64_t, std::string>> got;
    while (const std::optional<Syllable> syllable = part.next()) got.emplace_back(syllable->tick, shown(*syllable));
    const std::vector<std::pair<std::uint64_t, std::string>> expected{
        {0, "Hap-"}, {10, "oh"}, {20, "-py"}, {30, "day"}, {30, "yes"}};
    EXPECT_EQ(got, expected);
    PartSyllables none(LyricSources{});
    EXPECT_FALSE(none.next());
}

} // namespace
} // namespace fretscribe
