#include "fingering/tunings.h"

#include <algorithm>
#include <initializer_list>

namespace fretscribe {

namespace {

// The lowest string of the standard six, as the strings are tuned before any option.
constexpr std::int16_t standard_lowest = 52;

// Strings are counted from the top (0 the highest) or, as negative
// numbers, from the bottom (-1 the lowest), so that a preset lowers the same
// strings whatever the count.
void lower_strings(StringVectors& strings, std::initializer_list<int> indexes)
{
    for (const int i : indexes) {
        const auto s = static_cast<std::size_t>(i < 0 ? static_cast<int>(strings.count) + i : i);
        strings.note_vect[s] = static_cast<std::int16_t>(strings.note_vect[s] - 2);
        strings.orig_note_vect[s] = static_cast<std::int16_t>(strings.orig_note_vect[s] - 2);
    }
}

// Each as players name its strings, low to high, an octave above the
// instrument's sounding notes as the standard strings are.
constexpr std::array<std::int16_t, 6> standard{52, 57, 62, 67, 71, 76};             // E A D G B E
constexpr std::array<std::int16_t, 6> drop_d{50, 57, 62, 67, 71, 76};               // D A D G B E
constexpr std::array<std::int16_t, 6> open_g{50, 55, 62, 67, 71, 74};               // D G D G B D
constexpr std::array<std::int16_t, 6> d_modal{50, 57, 62, 67, 69, 74};              // D A D G A D
constexpr std::array<std::int16_t, 6> open_d{50, 57, 62, 66, 69, 74};               // D A D F# A D
constexpr std::array<std::int16_t, 6> open_e{52, 59, 64, 68, 71, 76};               // E B E G# B E
constexpr std::array<std::int16_t, 6> half_step_down{51, 56, 61, 66, 70, 75};       // D# G# C# F# A# D#
constexpr std::array<std::int16_t, 6> drop_c{48, 55, 60, 65, 69, 74};               // C G C F A D
constexpr std::array<std::int16_t, 7> seven_string{47, 52, 57, 62, 67, 71, 76};     // B E A D G B E
constexpr std::array<std::int16_t, 8> eight_string{42, 47, 52, 57, 62, 67, 71, 76}; // F# B E A D G B E
constexpr std::array<std::int16_t, 4> bass{40, 45, 50, 55};                         // E A D G
constexpr std::array<std::int16_t, 5> bass5{35, 40, 45, 50, 55};                    // B E A D G
constexpr std::array<std::int16_t, 4> ukulele{79, 72, 76, 81};                      // G C E A, the G re-entrant
constexpr std::array<std::int16_t, 6> baritone{47, 52, 57, 62, 66, 71};             // B E A D F# B

constexpr std::array<NamedTuning, 15> tunings_by_name{{
    {"standard", standard},
    {"drop-d", drop_d},
    {"open-g", open_g},
    {"d-modal", d_modal},
    {"dadgad", d_modal},
    {"open-d", open_d},
    {"open-e", open_e},
    {"half-step-down", half_step_down},
    {"drop-c", drop_c},
    {"seven-string", seven_string},
    {"eight-string", eight_string},
    {"bass", bass},
    {"bass5", bass5},
    {"ukulele", ukulele},
    {"baritone", baritone},
}};

} // namespace

void tune_dropd(StringVectors& strings) { lower_strings(strings, {-1}); }
void tune_openg(StringVectors& strings) { lower_strings(strings, {-1, -2, 0}); }
void tune_dmodal(StringVectors& strings) { lower_strings(strings, {-1, 1, 0}); }

void set_tuning(StringVectors& strings, std::span<const std::int16_t> lowest_first)
{
    // Every -t moves all strings alike, so one string tells the transposition so far.
    const auto transposed = static_cast<std::int16_t>(strings.orig_note_vect[0] - strings.note_vect[0]);
    strings.note_vect.fill(0);
    strings.orig_note_vect.fill(0);
    strings.count = static_cast<std::uint8_t>(lowest_first.size());
    for (std::size_t i = 0; i < lowest_first.size(); ++i) {
        const std::int16_t open = lowest_first[lowest_first.size() - 1 - i];
        strings.orig_note_vect[i] = open;
        strings.note_vect[i] = static_cast<std::int16_t>(open - transposed);
    }
}

bool bass_tuning(const StringVectors& strings)
{
    const std::span<const std::int16_t> tuned(strings.orig_note_vect.data(), strings.count);
    return strings.count <= 5 && *std::min_element(tuned.begin(), tuned.end()) < standard_lowest;
}

std::int16_t lowest_open(const StringVectors& strings)
{
    const std::span<const std::int16_t> open = strings.open();
    return *std::min_element(open.begin(), open.end());
}

std::int16_t highest_open(const StringVectors& strings)
{
    const std::span<const std::int16_t> open = strings.open();
    return *std::max_element(open.begin(), open.end());
}

const NamedTuning* find_named_tuning(std::string_view name)
{
    for (const NamedTuning& tuning : tunings_by_name) {
        if (tuning.name == name) return &tuning;
    }
    return nullptr;
}

std::span<const NamedTuning> named_tunings() { return tunings_by_name; }

void put_capo(StringVectors& strings, std::int16_t fret)
{
    for (std::size_t i = 0; i < strings.size(); ++i) {
        strings.note_vect[i] = static_cast<std::int16_t>(strings.note_vect[i] + fret);
        strings.orig_note_vect[i] = static_cast<std::int16_t>(strings.orig_note_vect[i] + fret);
    }
}

} // namespace fretscribe
