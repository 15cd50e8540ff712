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
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "export/json_note_line.h"

namespace fretscribe {
namespace {

std::string between(const char* begin, const char* end) { return {begin, static_cast<std::size_t>(end - begin)}; }

// The table's digits against the standard conversion, over the small range
// and past it, and at both ends of a 64-bit number.
TEST(SmallDecimal, WritesWhatToCharsWrites)
{
    std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(), -1000, -999, -1,
                                        std::numeric_limits<std::int64_t>::max()};
    for (std::int64_t value = 0; value <= 100000; ++value) values.push_back(value);
    for (const std::int64_t value : values) {
        std::array<char, 24> expected{};
        std::array<char, 24> written{};
        const char* const expected_end = std::to_chars(expected.data(), expected.data() + expected.size(), value).ptr;
        const char* const written_end = write_mostly_small_decimal(written.data(), value);
        ASSERT_EQ(between(written.data(), written_end), between(expected.data(), expected_end)) << value;
        if (value >= 0 && value < std::int64_t{small_decimal_limit}) {
            const char* const small_end = write_small_decimal(written.data(), static_cast<std::uint32_t>(value));
            ASSERT_EQ(between(written.data(), small_end), between(expected.data(), expected_end)) << value;
        }
    }
}

// The fast line, written into exactly widest_note_line characters of its
// own (so that the sanitizer build sees a write past them).
std::string fast_line(const DocumentNote& note, const NoteTimes* times)
{
    std::vector<char> room(widest_note_line);
    const char* const end = write_note_line(room.data(), note, times);
    return between(room.data(), end);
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
    const std::string expected = "{\"onset\":2160,\"duration\":240,\"onset_seconds\":2.25,\"duration_seconds\":0.25,"
                                 "\"measure\":2,\"beat\":1.5,\"pitch\":75,\"channel\":1,\"velocity\":83,\"mark\":\" \","
                                 "\"column\":13,\"string\":4,\"fret\":13,\"sounding\":75}";
    EXPECT_EQ(note_line_plain(shown_note(), &times), expected);
    EXPECT_EQ(fast_line(shown_note(), &times), expected);
}

// Every reason, notes with no times, numbers negative and at their widest,
// times and beats whose decimals end in zeros or have none.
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

    // And many notes, each number below its limit and shifted to a random width.
    std::mt19937_64 random(23);
    const auto any_width = [&](std::uint64_t limit) { return (random() % limit) >> (random() % 64); };
    for (int i = 0; i < 20000; ++i) {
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
        const NoteTimes times{any_width(most), any_width(100000000),
                              {any_width(most), any_width(64) + 1, static_cast<std::uint32_t>(any_width(1000000))}};
        cases.emplace_back(note, i % 10 == 0 ? std::nullopt : std::optional<NoteTimes>(times));
    }

    for (const auto& [note, times] : cases) {
        const NoteTimes* const given = times ? &*times : nullptr;
        const std::string plain = note_line_plain(note, given);
        ASSERT_EQ(fast_line(note, given), plain);
        ASSERT_LT(plain.size(), widest_note_line);
    }
}

} // namespace
} // namespace fretscribe
