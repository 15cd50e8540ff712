/*
 * Builds the lyrics line as measures and beats arrive in order. Separators wait for the next
 * syllable, when the beats skipped since the last are known, so beats after the final syllable
 * leave no text.
 */
#include "export/gp5_lyrics.h"

#include <limits>

#include "export/gp5_bytes.h"

namespace fretscribe {

std::string gp5_lyric_piece(std::string_view text)
{
    const std::string kept = gp5_text(text, std::numeric_limits<std::size_t>::max());
    std::string piece;
    piece.reserve(kept.size());
    for (const char c : kept) {
        switch (c) {
        case ' ': piece += "\xC2\xA0"; break; // one piece, shown with its space
        case '-': piece += "\xE2\x80\x90"; break;
        case '[': piece += '('; break;
        case ']': piece += ')'; break;
        default: piece += c;
        }
    }
    return piece;
}

void Gp5Lyrics::open_measure()
{
    ++measures_;
    if (sung_) return;
    // Until a syllable comes, each measure starts afresh, so leading spaces count only beats of
    // the first sung measure.
    first_measure_ = measures_;
    skipped_ = 0;
}

void Gp5Lyrics::beats(std::size_t count, const ColumnLyric* lyric)
{
    if (count == 0) return;
    if (lyric == nullptr || lyric->text.empty()) {
        skipped_ += count;
        return;
    }
    if (sung_) {
        if (word_goes_on_) {
            text_ += '-';
            // With two beats skipped, "la" and "lu" become "la- - - lu".
            for (std::size_t k = 0; k < skipped_; ++k) text_ += " -";
            text_ += ' ';
        } else {
            text_.append(skipped_ + 1, ' ');
        }
    } else {
        text_.append(skipped_, ' '); // before the first syllable of its measure
    }
    text_ += gp5_lyric_piece(lyric->text);
    sung_ = true;
    word_goes_on_ = !ends_word(lyric->syllabic);
    // A syllable held over three beats leaves two to skip.
    skipped_ = count - 1;
}

} // namespace fretscribe
