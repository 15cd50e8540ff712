// Syllables set under columns: each to the column sounding at its tick,
// several on one column joined as their words say, none after the end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "score/column_lyrics.h"

namespace fretscribe {
namespace {

struct JoinCase {
    std::vector<Syllable> syllables;
    std::string text;
    Syllabic syllabic;
};

TEST(JoinSyllable, JoinsAsTheWordsSay)
{
    const std::vector<JoinCase> cases{
        {{{0, "Hap", Syllabic::begin}, {0, "py", Syllabic::end}}, "Happy", Syllabic::single},
        {{{0, "a", Syllabic::single}, {0, "b", Syllabic::single}}, "a b", Syllabic::single},
        {{{0, "py", Syllabic::end}, {0, "oh", Syllabic::single}}, "py oh", Syllabic::end},
        {{{0, "beau", Syllabic::begin}, {0, "ti", Syllabic::middle}}, "beauti", Syllabic::begin},
        {{{0, "ti", Syllabic::middle}, {0, "ful", Syllabic::end}, {0, "day", Syllabic::begin}},
         "tiful day",
         Syllabic::middle},
        // Two tracks' words meeting: a word that begins is a new one.
        {{{0, "won", Syllabic::begin}, {0, "la", Syllabic::begin}}, "won la", Syllabic::begin},
    };
    for (const JoinCase& c : cases) {
        ColumnLyric lyric;
        for (const Syllable& syllable : c.syllables) join_syllable(lyric, syllable);
        EXPECT_EQ(lyric.text, c.text);
        EXPECT_EQ(lyric.syllabic, c.syllabic) << c.text;
    }
}

TEST(ColumnLyrics, EachColumnTakesWhatIsSungBeforeTheNext)
{
    TimedTexts texts;
    for (const auto& [tick, text] : std::vector<std::pair<std::uint64_t, std::string>>{
             {0, " early"}, {10, " on"}, {15, " one"}, {40, " two"}, {90, " late"}}) {
        texts.texts.push_back(
            {tick, static_cast<std::uint32_t>(texts.bytes.size()), static_cast<std::uint32_t>(text.size())});
        texts.bytes += text;
    }
    const LyricSources sources{LyricKind::karaoke_text, {&texts}};
    ColumnLyrics lyrics(&sources);
    // Columns at 10, 20 and 30, the part's notes ending at 60.
    std::vector<std::string> taken;
    ColumnLyric lyric;
    for (const std::uint64_t end : {20U, 30U, 60U}) {
        lyrics.take_before(end, lyric);
        taken.push_back(lyric.text);
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"early on one", "", "two"}));
    lyrics.take_before(1000, lyric);
    EXPECT_EQ(lyric.text, "late") << "only what the last column leaves is left for later";

    ColumnLyrics none(nullptr);
    none.take_before(1000, lyric);
    EXPECT_EQ(lyric.text, "");
}

} // namespace
} // namespace fretscribe
