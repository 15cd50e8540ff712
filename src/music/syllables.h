#pragma once
// A track's lyric events as the syllables a score sets under its notes, each
// with its place in its word (MusicXML's syllabic), the marks that said so
// taken off its text.
//
// The marks, at either end of an event's text:
// - a space ends a word before it or after it;
// - "/" or a carriage return starts a new line, "\" or a line feed a new
//   paragraph (a karaoke file's marks, and those of lyric events written
//   for karaoke), and a new word with it;
// - a "-" at the end continues the word into the next syllable, as files
//   written from notation mark it.
// Without a mark between them, two syllables are of one word when the
// track's texts mark words with spaces (a karaoke file's always do, and
// lyric events where any of them starts or ends with one), and two words
// when they do not, as a track that gives each word an event of its own
// writes them. A karaoke file's texts that start with "@" are its headers
// (title, language, information), and come before its words: what a track
// holds up to its last header is not sung. An event that is nothing but
// marks gives no syllable; its marks hold for the next.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "music/timed_texts.h"

namespace fretscribe {

// Whose conventions a track's texts follow.
enum class LyricKind : std::uint8_t {
    lyric_events, // lyric meta events
    karaoke_text, // a karaoke file's text events
};

enum class Syllabic : std::uint8_t { single, begin, middle, end };

// What starts at a syllable, besides its word.
enum class LyricBreak : std::uint8_t { none, line, paragraph };

struct Syllable {
    std::uint64_t tick = 0;
    std::string_view text; // never empty; in the texts' buffer
    Syllabic syllabic = Syllabic::single;
    LyricBreak starts = LyricBreak::none;
};

std::string_view syllabic_name(Syllabic syllabic); // as MusicXML names it

// A syllable's syllabic from whether it starts its word and ends it, and back.
Syllabic syllabic_of(bool starts_word, bool ends_word);
bool starts_word(Syllabic syllabic);
bool ends_word(Syllabic syllabic);

// The syllables of one track's texts, in order, one at a time: each is
// known once the next event is read, so the texts are walked once (and once
// more to see whether they mark words with spaces).
class SyllableStream {
public:
    SyllableStream(const TimedTexts& texts, LyricKind kind);
    std::optional<Syllable> next();

private:
    const TimedTexts* texts_;
    bool spaces_mark_words_;
    std::size_t index_; // of the next event to read
    // The syllable read but not yet given: its word's end depends on what follows.
    std::optional<Syllable> held_;
    bool held_starts_word_ = true;
    // What the marks after the held syllable say of the next.
    bool word_ends_ = true;
    LyricBreak break_ = LyricBreak::none;
};

} // namespace fretscribe
