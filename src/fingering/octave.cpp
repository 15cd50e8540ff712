/*
 * Scores each octave by how many of a track's notes land on the fretboard, then chooses one. Notes
 * are first tallied by number, so trying an octave tests each number once however often it is
 * played. The strings move instead of the notes, and the scores share one index order from the
 * lowest octave up.
 */
#include "fingering/octave.h"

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

// Octave -3 gives 0 and 3 gives 6; an octave below the lowest would wrap to a huge index.
std::size_t index_of(std::int16_t octave) { return static_cast<std::size_t>(octave - lowest_octave); }

} // namespace

StringVectors moved_strings(const StringVectors& strings, std::int16_t octave)
{
    StringVectors moved = strings;
    // At octave 1 an open 64 becomes 52, so note 60, below that string before, falls at fret 8.
    for (std::size_t st = 0; st < moved.size(); ++st)
        moved.note_vect[st] = static_cast<std::int16_t>(moved.note_vect[st] - 12 * octave);
    return moved;
}

NoteCounts count_notes(const NoteStore& notes, bool without_drums)
{
    constexpr std::uint8_t drum_channel = 10;
    NoteCounts counts{};
    for (const stored_note note : notes) {
        if (!without_drums || note.channel != drum_channel) ++counts[note.note];
    }
    return counts;
}

std::uint64_t notes_on_fretboard(const NoteCounts& counts, const Settings& settings, const StringVectors& strings)
{
    std::uint64_t fitting = 0;
    for (std::size_t note = 0; note < counts.size(); ++note) {
        if (counts[note] != 0 && on_fretboard(static_cast<std::int32_t>(note), settings, strings))
            fitting += counts[note];
    }
    return fitting;
}

ShownByOctave shown_by_octave(const NoteCounts& counts, const Settings& settings, const StringVectors& strings)
{
    ShownByOctave shown{};
    for (std::int16_t octave = lowest_octave; octave <= highest_octave; ++octave)
        shown[index_of(octave)] = notes_on_fretboard(counts, settings, moved_strings(strings, octave));
    return shown;
}

std::int16_t automatic_octave(const ShownByOctave& shown, std::uint64_t notes, const OctaveRule& rule)
{
    // Outwards from the General MIDI octave, the higher first, so that the
    // first of those that tie wins.
    std::int16_t best = rule.general_midi;
    // Six steps span the whole range even from an octave at its end; those outside it are skipped
    // below.
    for (std::int16_t step = 1; step < static_cast<std::int16_t>(octave_count); ++step) {
        for (const std::int16_t octave : {static_cast<std::int16_t>(rule.general_midi + step),
                                          static_cast<std::int16_t>(rule.general_midi - step)}) {
            if (octave < lowest_octave || octave > highest_octave) continue;
            if (shown[index_of(octave)] > shown[index_of(best)]) best = octave;
        }
    }
    // Moving a whole part away from where its instrument sounds must win
    // clearly: a few notes out of reach are not worth a tab an octave off.
    const std::uint64_t general = shown[index_of(rule.general_midi)];
    // The division rounds down: 120 notes give a margin of 2, so another octave must show 3 more,
    // while under 50 notes the margin is 0 and one more is enough.
    const std::uint64_t margin = notes * rule.clearly_more_percent / 100;
    return shown[index_of(best)] > general + margin ? best : rule.general_midi;
}

} // namespace fretscribe
