/*
 * Turns a note into its line of JSON in two ways that must give the same text. On the quick way
 * the caller sets an OnsetText and a LengthText, and write_note_line() copies those ready pieces
 * and writes the note's own numbers between them, so both must have been set from this note's
 * onset and times. The plain way, note_line_plain(), builds the line afresh from the note and its
 * times. A change to a key, to the order of keys or to the form of a number has to be made in
 * both.
 */
#include "export/json_note_line.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/decimal.h"

namespace fretscribe {

namespace {

// How a note not shown says why.
constexpr std::string_view reason_text(NotShown why_not)
{
    // The texts go into the JSON as they stand, so they must hold nothing that needs escaping.
    switch (why_not) {
    case NotShown::shown: return "";
    case NotShown::below_lowest_string: return "below the lowest string";
    case NotShown::out_of_reach: return "out of reach";
    case NotShown::column_marked: return "column marked";
    case NotShown::string_taken: return "string taken";
    case NotShown::hand_full: return "hand full";
    case NotShown::unison: return "unison";
    case NotShown::channel_no_string: return "channel of no string";
    case NotShown::not_on_its_string: return "not on its string";
    case NotShown::not_midi_note: return "not a MIDI note";
    }
    return "";
}

// A literal, without its terminating zero.
template <std::size_t size>
[[gnu::always_inline]] inline char* put(char* out, const char (&text)[size])
{
    std::memcpy(out, text, size - 1);
    return out + size - 1;
}

// A piece copied whole: one fixed copy is quicker than one of its length.
template <std::size_t size>
[[gnu::always_inline]] inline char* put(char* out, const TextPiece<size>& piece)
{
    // Needs room for the full array at `out`, not just for `length` characters; what is copied
    // past the length is overwritten by the next piece.
    std::memcpy(out, piece.text.data(), piece.text.size());
    return out + piece.length;
}

// How many digits of a pair "00" to "99" stand before its trailing zeros.
constexpr std::array<std::uint8_t, 100> digits_before_zeros = [] {
    std::array<std::uint8_t, 100> counts{};
    // A zero in front counts as a digit that must stay: pair 5, written "05", gives 2, while 50
    // gives 1 and 0 keeps its 0.
    for (std::size_t pair = 1; pair < counts.size(); ++pair) counts[pair] = pair % 10 == 0 ? 1 : 2;
    return counts;
}();

// A whole number and millionths of one, as a JSON number with at least one
// decimal and no trailing zeros: the six digits two at a time, the length
// from the last pair that is not 00 (reading the digits back costs more).
[[gnu::always_inline]] inline char* write_millionths(char* out, std::uint64_t whole, std::uint32_t millionths)
{
    // `millionths` must be below 1000000, as its top pair indexes tables of 100. For 1 and 50300
    // the pairs are 05, 03 and 00: low is 0 and middle is not, so decimals is 2 + 2 and the text
    // ends as 1.0503. The six digits are written in any case, so room is needed for them even
    // where fewer count.
    out = write_mostly_small_decimal(out, whole);
    // Without this case no decimal would be kept and the number would end in a bare point, which
    // JSON does not allow.
    if (millionths == 0) return put(out, ".0");
    const std::uint32_t high = millionths / 10000;
    const std::uint32_t middle = millionths / 100 % 100;
    const std::uint32_t low = millionths % 100;
    out[0] = '.';
    const char* pairs = decimal_pairs();
    std::memcpy(out + 1, pairs + 2 * high, 2);
    std::memcpy(out + 3, pairs + 2 * middle, 2);
    std::memcpy(out + 5, pairs + 2 * low, 2);
    std::size_t decimals = digits_before_zeros[high];
    if (low != 0) {
        decimals = 4 + digits_before_zeros[low];
    } else if (middle != 0) {
        decimals = 2 + digits_before_zeros[middle];
    }
    return out + 1 + decimals;
}

// The end of the line of a note not shown, from its nulls to its closing
// brace, one piece for each reason.
constexpr std::size_t reason_count = static_cast<std::size_t>(NotShown::not_midi_note) + 1;
// Indexed by the enumerator, so the reasons must run from 0 without gaps and not_midi_note must
// stay the last. The longest end, for below_lowest_string, takes 53 + 23 + 2 = 78 of the 80
// characters; a text too long for the array fails to compile, as the table is a constant.
constexpr std::array<TextPiece<80>, reason_count> line_ends = [] {
    std::array<TextPiece<80>, reason_count> ends{};
    for (std::size_t i = 0; i < reason_count; ++i) {
        TextPiece<80>& end = ends[i];
        for (const std::string_view piece :
             {std::string_view(",\"string\":null,\"fret\":null,\"sounding\":null,\"reason\":\""),
              reason_text(static_cast<NotShown>(i)), std::string_view("\"}")}) {
            for (const char c : piece) end.text[end.length++] = c;
        }
    }
    return ends;
}();

template <typename Number>
void append_plain(std::string& line, Number value)
{
    // An integer of 64 bits takes at most 20 characters, its sign included, so the conversion has
    // room.
    std::array<char, 24> digits{};
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    line.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void append_millionths_plain(std::string& line, std::uint64_t whole, std::uint32_t millionths)
{
    append_plain(line, whole);
    line += '.';
    if (millionths == 0) {
        line += '0';
        return;
    }
    std::string decimals = std::to_string(millionths);
    // Puts back the zeros in front that to_string() leaves out: 50300 becomes "050300", and then
    // "0503" once its last zeros go. The value is not 0 here, so the loop below stops at a digit.
    decimals.insert(0, 6 - decimals.size(), '0');
    while (decimals.back() == '0') decimals.pop_back();
    line += decimals;
}

void append_seconds_plain(std::string& line, Microseconds time)
{
    // The split must be the same as in write_seconds(), or the two lines of a note would differ.
    append_millionths_plain(line, time / 1000000, static_cast<std::uint32_t>(time % 1000000));
}

} // namespace

char* write_seconds(char* out, Microseconds time)
{
    // The remainder is below 1000000, the range write_millionths() needs: 250000 gives 0 whole and
    // 250000 millionths, so 0.25.
    return write_millionths(out, time / 1000000, static_cast<std::uint32_t>(time % 1000000));
}

void OnsetText::set(std::uint64_t onset, const NoteTimes* times)
{
    // Lengths are counted from the start of the piece, so they take in the keys. Characters of a
    // longer earlier text may remain behind the new end; only `length` says where a piece stops.
    const auto length = [](const auto& piece, const char* end) {
        return static_cast<std::size_t>(end - piece.text.data());
    };
    char* out = put(tick.text.data(), "{\"onset\":");
    out = write_decimal(out, onset);
    tick.length = length(tick, put(out, ",\"duration\":"));
    out = seconds.text.data();
    out = put(out, ",\"onset_seconds\":");
    if (times != nullptr) {
        out = write_seconds(out, times->onset);
    } else {
        out = put(out, "null");
    }
    seconds.length = length(seconds, put(out, ",\"duration_seconds\":"));
    out = place.text.data();
    if (times != nullptr) {
        out = put(out, ",\"measure\":");
        out = write_decimal(out, times->place.measure);
        out = put(out, ",\"beat\":");
        // The beat takes the same form as a time: beat 2 with 500000 millionths is 2.5, and a beat
        // without a fraction is 2.0.
        out = write_millionths(out, times->place.beat, times->place.beat_millionths);
    } else {
        out = put(out, ",\"measure\":null,\"beat\":null");
    }
    place.length = length(place, put(out, ",\"pitch\":"));
}

void LengthText::set(const NoteTimes* times)
{
    // The 32 characters of the piece cover the 28 that write_seconds() may need.
    char* const start = seconds.text.data();
    const char* const end = times != nullptr ? write_seconds(start, times->duration) : put(start, "null");
    seconds.length = static_cast<std::size_t>(end - start);
}

char* write_note_line(char* out, const OnsetText& onset, const LengthText& length, const DocumentNote& note)
{
    // The pieces and numbers alternate, as each piece of the onset ends with the key of the value
    // written next.
    out = put(out, onset.tick);
    out = write_mostly_small_decimal(out, note.duration);
    out = put(out, onset.seconds);
    out = put(out, length.seconds);
    out = put(out, onset.place);
    // A number that is no MIDI note is no pitch.
    if (note.placement.why_not == NotShown::not_midi_note) {
        out = put(out, "null");
    } else {
        out = write_mostly_small_decimal(out, std::int64_t{note.note});
    }
    out = put(out, ",\"channel\":");
    out = write_mostly_small_decimal(out, std::int64_t{note.channel});
    out = put(out, ",\"velocity\":");
    out = write_small_decimal(out, note.velocity);
    // A mark is one of the note store's (a space or a capital letter), which needs no escaping.
    out = put(out, ",\"mark\":\"");
    *out++ = note.mark;
    out = put(out, "\",\"column\":");
    out = write_decimal(out, note.column);
    if (note.placement.why_not == NotShown::shown) {
        out = put(out, ",\"string\":");
        // Strings count from 0 in the placement and from 1 in the document.
        out = write_mostly_small_decimal(out, std::int64_t{note.placement.string + 1});
        out = put(out, ",\"fret\":");
        out = write_mostly_small_decimal(out, std::int64_t{note.placement.fret});
        out = put(out, ",\"sounding\":");
        // The sounding pitch comes from note.pitch, while the "pitch" key above takes note.note;
        // they are two fields and must not be swapped.
        out = write_mostly_small_decimal(out, std::int64_t{note.pitch});
        return put(out, "}");
    }
    // This piece holds the null string, fret and sounding as well as the reason and the closing
    // brace, so nothing may follow it.
    return put(out, line_ends[static_cast<std::size_t>(note.placement.why_not)]);
}

std::string note_line_plain(const DocumentNote& note, const NoteTimes* times)
{
    std::string line = "{\"onset\":";
    append_plain(line, note.onset);
    line += ",\"duration\":";
    append_plain(line, note.duration);
    line += ",\"onset_seconds\":";
    if (times != nullptr) {
        append_seconds_plain(line, times->onset);
        line += ",\"duration_seconds\":";
        append_seconds_plain(line, times->duration);
        line += ",\"measure\":";
        append_plain(line, times->place.measure);
        line += ",\"beat\":";
        append_millionths_plain(line, times->place.beat, times->place.beat_millionths);
    } else {
        // The five values that come from `times` are seconds, duration, measure, beat and the
        // beat's fraction, so without it the four keys are null together.
        line += "null,\"duration_seconds\":null,\"measure\":null,\"beat\":null";
    }
    line += ",\"pitch\":";
    if (note.placement.why_not == NotShown::not_midi_note) {
        line += "null";
    } else {
        append_plain(line, note.note);
    }
    line += ",\"channel\":";
    append_plain(line, note.channel);
    line += ",\"velocity\":";
    append_plain(line, note.velocity);
    line += ",\"mark\":\"";
    line += note.mark;
    line += "\",\"column\":";
    append_plain(line, note.column);
    line += ",\"string\":";
    if (note.placement.why_not == NotShown::shown) {
        append_plain(line, note.placement.string + 1);
        line += ",\"fret\":";
        append_plain(line, note.placement.fret);
        line += ",\"sounding\":";
        append_plain(line, note.pitch);
        line += '}';
    } else {
        // Must match the pieces of line_ends character for character.
        line += "null,\"fret\":null,\"sounding\":null,\"reason\":\"";
        line += reason_text(note.placement.why_not);
        line += "\"}";
    }
    return line;
}

} // namespace fretscribe
