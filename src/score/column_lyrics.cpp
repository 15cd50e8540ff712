/*
 * Holds one syllable read ahead in next_, so a column can stop at its end tick and leave that
 * syllable for the next; syllables taken do not come back, so columns must ask in rising order.
 */
#include "score/column_lyrics.h"

namespace fretscribe {

ColumnLyrics::ColumnLyrics(const LyricSources* sources)
{
    if (sources == nullptr) return;
    syllables_.emplace(*sources);
    next_ = syllables_->next();
}

void ColumnLyrics::take_before(std::uint64_t end, ColumnLyric& lyric)
{
    // An empty text is how join_syllable knows a first syllable.
    lyric.text.clear();
    while (next_ && next_->tick < end) {
        join_syllable(lyric, *next_);
        next_ = syllables_->next();
    }
}

void join_syllable(ColumnLyric& lyric, const Syllable& syllable)
{
    if (lyric.text.empty()) {
        lyric.text = syllable.text;
        lyric.syllabic = syllable.syllabic;
        return;
    }
    const bool word_goes_on = !ends_word(lyric.syllabic) && !starts_word(syllable.syllabic);
    if (!word_goes_on) lyric.text += ' ';
    lyric.text += syllable.text;
    lyric.syllabic = syllabic_of(starts_word(lyric.syllabic), ends_word(syllable.syllabic));
}

} // namespace fretscribe
