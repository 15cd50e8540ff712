/*
 * Settles the octave shift of a track: none, a set one, or the one of seven that puts the most
 * notes on the fretboard. For the last, each candidate octave moves the strings rather than the
 * notes, and the notes that some moved string can reach are counted.
 */
#include "fingering/octave.h"

#include <array>
#include <cstddef>

#include "fingering/placement.h"

namespace fretscribe {

namespace {

bool on_fretboard(std::int32_t note, const Settings& settings, const StringVectors& strings)
{
    const std::int32_t pitch = settings.fit_fret != 0 ? folded_pitch(note, strings) : note;
    for (const std::int16_t open : strings.open()) {
        if (pitch >= open && pitch - open <= highest_fret) return true;
    }
    return false;
}

} // namespace

StringVectors moved_strings(const StringVectors& strings, std::int16_t octave)
{
    // Lowering the strings raises every note against them: with octave 1 an open string of 40
    // becomes 28, so note 40 lies at its fret 12.
    StringVectors moved = strings;
    for (std::size_t st = 0; st < moved.size(); ++st)
        moved.note_vect[st] = static_cast<std::int16_t>(moved.note_vect[st] - 12 * octave);
    return moved;
}

std::int16_t fitting_octave(const NoteStore& notes, const Settings& settings, const StringVectors& strings)
{
    // Counted by note number first, so that each octave tries each number once.
    std::array<std::uint64_t, 256> count{};
    for (const stored_note note : notes) ++count[note.note];
    // In the order a tie is settled: +1, then outwards from it, the higher first.
    static constexpr std::array<std::int16_t, 7> preference{1, 2, 0, 3, -1, -2, -3};
    // Stands when the track is empty or no octave fits a single note.
    std::int16_t best = preference[0];
    std::uint64_t best_fitting = 0;
    for (const std::int16_t octave : preference) {
        const StringVectors moved = moved_strings(strings, octave);
        std::uint64_t fitting = 0;
        for (std::size_t note = 0; note < count.size(); ++note) {
            if (count[note] != 0 && on_fretboard(static_cast<std::int32_t>(note), settings, moved))
                fitting += count[note];
        }
        // Strictly more, so that on equal counts the octave earlier in the preference stays: 90
        // notes at +1 and 90 at 0 give +1.
        if (fitting > best_fitting) {
            best = octave;
            best_fitting = fitting;
        }
    }
    return best;
}

std::optional<std::int16_t> track_octave(const Settings& settings, const StringVectors& strings,
                                         const NoteStore& notes)
{
    switch (settings.octave_shift) {
    // No value, as distinct from an octave of 0.
    case OctaveShift::none: return std::nullopt;
    case OctaveShift::fixed: return settings.octave;
    case OctaveShift::best_fit: return fitting_octave(notes, settings, strings);
    }
    return std::nullopt;
}

} // namespace fretscribe
