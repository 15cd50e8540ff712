// A note's line in the JSON document: the fast writer, which copies numbers
// and pieces into room taken once, must write what the plain one writes, and
// never past the room it is given.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "export/json_note_line.h"

namespace fretscribe {
namespace {

std::string between(const char* begin, const char* end) { return {begin, static_cast<std::size_t>(end - begin)}; }

template <typename Number>
std::string standard(Number value)
{
    std::array<char, 24> digits{};
    return between(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

// The table's digits against the standard conversion, over the small range
// and past it, and at both ends of a 64-bit number.
TEST(SmallDecimal, WritesWhatToCharsWrites)
{
    std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(), -1000, -999, -1,
                                        std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t value = 0; value <= 100000; ++value) values.push_back(value);
    std::array<char, 24> written{};
    for (const std::int64_t value : values) {
        ASSERT_EQ(between(written.data(), write_mostly_small_decimal(written.data(), value)), standard(value));
        if (value < 0) continue;
        const auto unsigned_value = static_cast<std::uint64_t>(value);
        for (const std::uint64_t number : {unsigned_value, unsigned_value * 2 + 1}) // past the signed range too
            ASSERT_EQ(between(written.data(), write_mostly_small_decimal(written.data(), number)), standard(number));
        if (value < std::int64_t{small_decimal_limit}) {
            const auto small = static_cast<std::uint32_t>(value);
            ASSERT_EQ(between(written.data(), write_small_decimal(written.data(), small)), standard(value));
        }
    }
}

// The fast line, written into exactly widest_note_line characters of its
// own (so that the sanitizer build sees a write past them), from the texts
// of its onset and length.
std::string fast_line(const OnsetText& onset, const LengthText& length, const DocumentNote& note)
{
    std::vector<char> room(widest_note_line);
    const char* const end = write_note_line(room.data(), onset, length, note);
    return between(room.data(), end);
}

std::string fast_line(const DocumentNote& note, const NoteTimes* times)
{
    OnsetText onset;
    onset.set(note.onset, times);
    LengthText length;
    length.set(times);
    return fast_line(onset, length, note);
}

DocumentNote shown_note()
{
    DocumentNote note;
    note.onset = 2160;
    note.duration = 240;
    note.note = 75;
    note.velocity = 83;
    note.column = 13;
    note.placement = {3, 13, NotShown::shown};
    note.pitch = 75;
    return note;
}

// One line as a reader sees it, so that the plain writer is held to the
// layout and not only to the fast one.
TEST(NoteLine, ReadsAsTheDocumentLaysItOut)
{
    const NoteTimes times{2250000, 250000, {2, 1, 500000}};
    const std::string expected =
        "{\"onset\":2160,\"duration\":240,\"onset_seconds\":2.25,\"duration_seconds\":0.25,"
        "\"measure\":2,\"beat\":1.5,\"pitch\":75,\"channel\":1,\"velocity\":83,\"mark\":\" \","
        "\"column\":13,\"string\":4,\"fret\":13,\"sounding\":75}";
    EXPECT_EQ(note_line_plain(shown_note(), &times), expected);
    EXPECT_EQ(fast_line(shown_note(), &times), expected);
}

// Every reason, notes with no times, numbers negative and at their widest,
// times and beats whose decimals end in zeros or have none; chords, whose
// notes after the first take their onset's text as it was written, and
// onsets whose text replaces a longer one.
TEST(NoteLine, FastWriterWritesWhatThePlainOneWrites)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::pair<DocumentNote, std::optional<NoteTimes>>> cases;
    for (std::uint8_t why = 0; why <= static_cast<std::uint8_t>(NotShown::not_on_its_string); ++why) {
        DocumentNote note = shown_note();
        note.placement.why_not = static_cast<NotShown>(why);
        cases.emplace_back(note, NoteTimes{1, 999999, {1, 4, 1}});
        cases.emplace_back(note, std::nullopt);
    }
    DocumentNote widest = shown_note();
    widest.onset = most;
    widest.duration = most;
    widest.note = std::numeric_limits<std::int16_t>::min();
    widest.channel = std::numeric_limits<std::int16_t>::min();
    widest.velocity = 255;
    widest.mark = 'Z';
    widest.column = std::numeric_limits<std::uint32_t>::max();
    widest.placement = {std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::min(),
                        NotShown::shown};
    widest.pitch = std::numeric_limits<std::int16_t>::min();
    const NoteTimes widest_times{most, most, {most, most, 999999}};
    cases.emplace_back(widest, widest_times);
    widest.placement.why_not = NotShown::below_lowest_string; // the longest reason
    cases.emplace_back(widest, widest_times);
    DocumentNote large = shown_note();
    large.note = 1000;
    large.channel = 999;
    large.pitch = std::numeric_limits<std::int16_t>::max();
    large.placement = {std::numeric_limits<std::int8_t>::max(), -1, NotShown::shown};
    for (const std::uint32_t millionths : {0U, 10U, 100000U, 120000U, 999990U})
        cases.emplace_back(large, NoteTimes{1000000 + millionths, millionths, {10, 1000, millionths}});

    // And many notes, each number below its limit and shifted to a random
    // width, a third of them in the chord of the note before, and half of
    // those as long in seconds.
    std::mt19937_64 random(23);
    const auto any_width = [&](std::uint64_t limit) { return (random() % limit) >> (random() % 64); };
    for (int i = 0; i < 20000; ++i) {
        const auto& [before, times_before] = cases.back();
        if (i % 3 == 1) {
            DocumentNote note = before;
            note.duration = any_width(100000000);
            note.placement.why_not = static_cast<NotShown>(random() % 9);
            std::optional<NoteTimes> times = times_before;
            if (times && random() % 2 == 0) times->duration = any_width(100000000);
            cases.emplace_back(note, times);
            continue;
        }
        DocumentNote note;
        note.onset = any_width(most);
        note.duration = any_width(100000000);
        note.note = static_cast<std::int16_t>(any_width(2000) - 500);
        note.channel = static_cast<std::int16_t>(any_width(20));
        note.velocity = static_cast<std::uint8_t>(any_width(256));
        note.column = static_cast<std::uint32_t>(any_width(std::numeric_limits<std::uint32_t>::max()));
        note.placement = {static_cast<std::int8_t>(any_width(12)), static_cast<std::int8_t>(any_width(30)),
                          static_cast<NotShown>(random() % 2 == 0 ? 0 : random() % 9)};
        note.pitch = static_cast<std::int16_t>(any_width(1200));
        const NoteTimes times{any_width(most),
                              any_width(100000000),
                              {any_width(most), any_width(64) + 1, static_cast<std::uint32_t>(any_width(1000000))}};
        cases.emplace_back(note, i % 10 == 0 ? std::nullopt : std::optional<NoteTimes>(times));
    }

    // The texts are kept from note to note as the writer keeps them.
    OnsetText onset;
    LengthText length;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [note, times] = cases[i];
        const NoteTimes* const given = times ? &*times : nullptr;
        const auto& [before, times_before] = cases[i > 0 ? i - 1 : 0];
        const auto onset_of = [](const std::optional<NoteTimes>& t) {
            return t ? std::optional(std::tuple(t->onset, t->place.measure, t->place.beat, t->place.beat_millionths))
                     : std::nullopt;
        };
        const auto length_of = [](const std::optional<NoteTimes>& t) {
            return t ? std::optional(t->duration) : std::nullopt;
        };
        if (i == 0 || before.onset != note.onset || onset_of(times_before) != onset_of(times))
            onset.set(note.onset, given);
        if (i == 0 || length_of(times_before) != length_of(times)) length.set(given);
        const std::string plain = note_line_plain(note, given);
        ASSERT_EQ(fast_line(onset, length, note), plain) << i;
        ASSERT_LT(plain.size(), widest_note_line);
    }
}

} // namespace
} // namespace fretscribe
