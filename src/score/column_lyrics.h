#pragma once
// A part's syllables set under its columns: each goes to the column sounding
// at its tick (the latest whose onset is at or before it; one before the
// first column to the first), several of one column joined into one lyric,
// and one after the part's last note has ended left out. The syllables are
// read as the columns come, so a part costs one pass over both.

#include <cstdint>
#include <optional>

#include "music/lyric_sources.h"
#include "score/score_events.h"

namespace fretscribe {

class ColumnLyrics {
public:
    // No sources: no lyrics.
    explicit ColumnLyrics(const LyricSources* sources);

    // The syllables sung before `end` not yet taken, joined into `lyric`
    // (its text empty when there are none): a column's, `end` the next
    // column's onset, or for the last the part's end.
    void take_before(std::uint64_t end, ColumnLyric& lyric);
    // Whether take_before(end) would take any: the test every column makes.
    bool any_before(std::uint64_t end) const { return next_ && next_->tick < end; }

private:
    std::optional<PartSyllables> syllables_;
    std::optional<Syllable> next_;
};

// Adds `syllable` to the end of `lyric`: without a space where the word goes
// on, with one where a new word starts; the lyric's syllabic from its first
// syllable's start and its last one's end.
void join_syllable(ColumnLyric& lyric, const Syllable& syllable);

} // namespace fretscribe
