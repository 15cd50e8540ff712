#pragma once
// The lyrics of a Guitar Pro 5 file: one track's syllables as the text of
// the file's first lyrics line, from the measure the first of them falls in.
//
// Readers of the format give each piece of the text to the next beat with
// notes (rests take none): pieces are split at spaces, and after a "-",
// which stays on its piece and says the word goes on. So the text is laid
// beat by beat from the beats of the track:
// - the beat that starts a column with a lyric takes it: its syllables,
//   the spaces between words of one column as no-break spaces, a "-" inside
//   one as U+2010 (a hyphen too) and brackets as parentheses (readers take
//   "[...]" for a comment);
// - every other beat with notes (a tied continuation, a column with no
//   syllable) takes an empty piece: one more space after a word's end, or
//   after a syllable its word goes on from, a "-" of its own (readers skip
//   the spaces after a "-", so a space would not skip the beat there);
// - after the last syllable the text ends.

#include <cstddef>
#include <cstdint>
#include <string>

#include "score/score_events.h"

namespace fretscribe {

class Gp5Lyrics {
public:
    // A measure of the track opens: the text starts at the first with a syllable.
    void open_measure();
    // `count` beats with notes, the first of them carrying `lyric` when not null.
    void beats(std::size_t count, const ColumnLyric* lyric);

    bool any() const { return sung_; }
    std::uint64_t first_measure() const { return first_measure_; } // from 1, once any()
    const std::string& text() const { return text_; }

private:
    std::string text_;
    bool sung_ = false;
    std::uint64_t measures_ = 0;
    std::uint64_t first_measure_ = 1;
    bool word_goes_on_ = false; // the last syllable's word has one after it
    std::size_t skipped_ = 0;   // beats with notes since it, or since the first measure opened
};

// A lyric's text as a piece of the lyrics line, UTF-8 as the file's texts.
std::string gp5_lyric_piece(std::string_view text);

} // namespace fretscribe
