#pragma once
// What a fingering gives back: where one note is played, and where every
// note of a track went, or why it shows at no string. The text printer and
// the documents both take a track's placement as this value.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fingering/tunings.h"

namespace fretscribe {

// Frets 0 (the open string) to 21 can be played.
inline constexpr std::int16_t highest_fret = 21;

// The highest note number MIDI has: a broken file's byte of 128 or more
// where a note belongs is none.
inline constexpr std::int16_t highest_midi_note = 127;

// Where one note is played: a string (0 the highest) and a fret, or no string at
// all, with a negative code that says why (the column labels of the tab use
// the same numbers).
struct Placement {
    static constexpr std::int8_t below_lowest_string = -2; // the note lies below the lowest string
    static constexpr std::int8_t out_of_reach = -3;        // no string reaches it
    // Marks a table entry not worked out yet.
    static constexpr std::int8_t not_planned = -128;

    std::int8_t string = not_planned;
    std::int8_t fret = 0;
};

// With -f, a note is folded by octaves into the range from the open lowest
// string to 15 frets above the open highest one. Wide arithmetic, so that
// folding ends whatever the strings were tuned to.
inline std::int32_t folded_pitch(std::int32_t pitch, const StringVectors& strings)
{
    const std::int32_t lowest = lowest_open(strings);
    const std::int32_t highest = highest_open(strings);
    while (pitch < lowest) pitch += 12;
    while (pitch > highest + 15) pitch -= 12;
    return pitch;
}

enum class NotShown : std::uint8_t {
    shown,
    below_lowest_string, // the note lies below the lowest string (not folded)
    out_of_reach,        // no string reaches it
    column_marked,       // it was placed, but its column shows the failure mark of another note
    string_taken,        // a later note of its column took its string
    hand_full,           // the whole-track fingering had no string for it within the hand
    unison,              // an earlier note of its column sounds the same string and fret
    channel_no_string,   // --string-channels: its channel names no string
    not_on_its_string,   // --string-channels: its channel's string plays it at no fret
    not_midi_note,       // the documents: its number, 128 or more, is no MIDI note
};

// Kept for every note of a track, so small. A unison keeps the string and
// fret it shares; every other note not shown has neither (-1).
struct NotePlacement {
    std::int8_t string = -1; // 0 is the highest string
    std::int8_t fret = -1;
    NotShown why_not = NotShown::shown;
};

// A note with no time before it joins the column of the notes before it: a
// chord. Every fingering, the printer and the documents take columns so.
constexpr bool joins_column(std::uint32_t dt) { return dt == 0; }

// A track's placement: a note begins a column where it does not join the
// one before (and the first note), as the printer lays columns out.
struct TrackPlacement {
    std::vector<NotePlacement> notes; // in the track's order
    std::uint64_t not_shown = 0;      // notes a fingering could not show, unisons apart
};

// Marks the unisons among one column's notes, once they are settled: a
// note shown on a string that an earlier shown note of the column sounds
// (at the same fret, as a string shows one fret a column) repeats it.
inline void mark_unisons(std::span<NotePlacement> column)
{
    std::array<bool, StringVectors::most> sounding{};
    for (NotePlacement& note : column) {
        if (note.why_not != NotShown::shown) continue;
        bool& taken = sounding[static_cast<std::size_t>(note.string)];
        if (taken) note.why_not = NotShown::unison;
        taken = true;
    }
}

// How many notes of a placed track no string shows. A unison is not among
// them: the note it repeats sounds it.
inline std::uint64_t notes_not_shown(std::span<const NotePlacement> notes)
{
    std::uint64_t count = 0;
    for (const NotePlacement& note : notes)
        count += note.why_not != NotShown::shown && note.why_not != NotShown::unison;
    return count;
}

} // namespace fretscribe
