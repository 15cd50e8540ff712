/*
 * Turns one track's texts into syllables, each with its place in its word and the break it opens.
 * Construction settles whether spaces mark words and where the singing starts; next() then strips
 * the marks off further events until it can give a syllable. It reads one syllable ahead of what
 * it gives, since only what follows tells whether a word has ended, and carries pending marks over
 * in break_ and word_ends_.
 */
#include "music/syllables.h"

#include <algorithm>

namespace fretscribe {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The marks at the two ends of an event's text, and the text between them.
struct MarkedText {
    std::string_view text;
    bool space_before = false;
    LyricBreak break_before = LyricBreak::none;
    bool space_after = false;
    LyricBreak break_after = LyricBreak::none;
    bool hyphen_after = false;
};

// Relies on LyricBreak running none, line, paragraph, so that the stronger break wins.
LyricBreak later(LyricBreak a, LyricBreak b) { return std::max(a, b); }

// Slashes count only in front and a hyphen only at the back: "/Hel-" leaves "Hel" with a line
// break before it and hyphen_after set. The first loop uses up a text of spaces or returns alone,
// so its marks count as before.
MarkedText marked(std::string_view text)
{
    MarkedText marks;
    while (!text.empty()) {
        const char c = text.front();
        if (is_space(c)) {
            marks.space_before = true;
        } else if (c == '/' || c == '\r') {
            marks.break_before = later(marks.break_before, LyricBreak::line);
        } else if (c == '\\' || c == '\n') {
            marks.break_before = LyricBreak::paragraph;
        } else {
            break;
        }
        text.remove_prefix(1);
    }
    while (!text.empty()) {
        const char c = text.back();
        if (is_space(c)) {
            marks.space_after = true;
        } else if (c == '\r') {
            marks.break_after = later(marks.break_after, LyricBreak::line);
        } else if (c == '\n') {
            marks.break_after = LyricBreak::paragraph;
        } else if (c == '-') {
            marks.hyphen_after = true;
        } else {
            break;
        }
        text.remove_suffix(1);
    }
    marks.text = text;
    return marks;
}

bool marks_words_with_spaces(const TimedTexts& texts, LyricKind kind)
{
    if (kind == LyricKind::karaoke_text) return true;
    return std::any_of(texts.texts.begin(), texts.texts.end(), [&texts](const TimedText& timed) {
        const std::string_view text = texts.text(timed);
        return !text.empty() && (is_space(text.front()) || is_space(text.back()));
    });
}

// Where a track's syllables start: after its karaoke headers, and the
// information texts among them.
std::size_t first_syllable(const TimedTexts& texts, LyricKind kind)
{
    if (kind != LyricKind::karaoke_text) return 0;
    const auto header = std::find_if(texts.texts.rbegin(), texts.texts.rend(),
                                     [&texts](const TimedText& timed) { return texts.text(timed).starts_with('@'); });
    // One past the last header, or 0 without one: with headers at 0 and 1 the search stops at 1,
    // and the distance to rend() is 2.
    return static_cast<std::size_t>(texts.texts.rend() - header);
}

} // namespace

std::string_view syllabic_name(Syllabic syllabic)
{
    switch (syllabic) {
    case Syllabic::single: return "single";
    case Syllabic::begin: return "begin";
    case Syllabic::middle: return "middle";
    case Syllabic::end: return "end";
    }
    return "single";
}

Syllabic syllabic_of(bool starts_word, bool ends_word)
{
    if (starts_word) return ends_word ? Syllabic::single : Syllabic::begin;
    return ends_word ? Syllabic::end : Syllabic::middle;
}

bool starts_word(Syllabic syllabic) { return syllabic == Syllabic::single || syllabic == Syllabic::begin; }

bool ends_word(Syllabic syllabic) { return syllabic == Syllabic::single || syllabic == Syllabic::end; }

SyllableStream::SyllableStream(const TimedTexts& texts, LyricKind kind)
    : texts_(&texts), spaces_mark_words_(marks_words_with_spaces(texts, kind)), index_(first_syllable(texts, kind))
{
}

std::optional<Syllable> SyllableStream::next()
{
    while (index_ < texts_->texts.size()) {
        const TimedText& timed = texts_->texts[index_++];
        const std::string_view raw = texts_->text(timed);
        const MarkedText marks = marked(raw);
        const bool breaks_before = marks.space_before || marks.break_before != LyricBreak::none;
        const bool breaks_after = marks.space_after || marks.break_after != LyricBreak::none;
        break_ = later(break_, marks.break_before);
        if (marks.text.empty()) {
            // Marks alone: they hold between the syllables around them.
            if (breaks_before || breaks_after) {
                word_ends_ = true;
            } else if (marks.hyphen_after) {
                word_ends_ = false;
            }
            break_ = later(break_, marks.break_after);
            continue;
        }
        const bool starts_word = !held_ || word_ends_ || breaks_before;
        std::optional<Syllable> given = held_;
        // The held syllable ends its word just when this one starts another: of "Hel", "lo " and
        // "world" in a karaoke file, "Hel" becomes begin and "lo" end.
        if (given) given->syllabic = syllabic_of(held_starts_word_, starts_word);
        held_ = Syllable{timed.tick, marks.text, Syllabic::single, break_};
        held_starts_word_ = starts_word;
        // A hyphen outweighs a trailing space but not a trailing break: "love- " runs on into the
        // next syllable, while "love-" with a carriage return after it ends the word. Without
        // either mark, the word ends only if the track's texts don't mark words with spaces.
        word_ends_ = breaks_after ? !marks.hyphen_after || marks.break_after != LyricBreak::none
                                  : !marks.hyphen_after && !spaces_mark_words_;
        // Replaces rather than merges, as the breaks gathered so far went to the syllable just
        // held.
        break_ = marks.break_after;
        if (given) return given;
    }
    if (!held_) return std::nullopt;
    std::optional<Syllable> given = held_;
    // Nothing follows the last syllable, so it ends its word; with held_ cleared, later calls
    // return none.
    given->syllabic = syllabic_of(held_starts_word_, true);
    held_.reset();
    return given;
}

} // namespace fretscribe
