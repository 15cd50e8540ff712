#include "fingering/string_channels.h"

#include <array>
#include <cstddef>
#include <span>

namespace fretscribe {

namespace {

// Where one note goes on its channel's string, or why it goes nowhere.
NotePlacement on_its_string(const Settings& settings, const StringVectors& strings, stored_note note)
{
    // With string_channels at 1, channel 3 gives string 2, the third highest; a channel below 1
    // gives a negative number, caught before the cast.
    const std::int32_t string = note.channel - settings.string_channels;
    if (string < 0 || static_cast<std::size_t>(string) >= strings.size())
        return {-1, -1, NotShown::channel_no_string};
    std::int32_t pitch = note.note;
    if (settings.fit_fret) {
        pitch = folded_pitch(pitch, strings);
    } else if (pitch < lowest_open(strings)) {
        return {-1, -1, NotShown::below_lowest_string};
    }
    const std::int32_t fret = pitch - strings.note_vect[static_cast<std::size_t>(string)];
    if (fret < 0 || fret > highest_fret) return {-1, -1, NotShown::not_on_its_string};
    return {static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret), NotShown::shown};
}

// A string sounds one fret a column, the last note's on it: the notes
// before it at another fret lose the string, those at its fret are unisons.
void settle_column(std::span<NotePlacement> column)
{
    std::array<std::int8_t, StringVectors::most> last_fret{-1, -1, -1, -1, -1, -1, -1, -1};
    for (const NotePlacement& note : column) {
        if (note.why_not == NotShown::shown) last_fret[static_cast<std::size_t>(note.string)] = note.fret;
    }
    // Frets 3, 5, 3 on one string: the last is 3, so the 5 loses the string and the second 3 is
    // left to be marked a unison.
    for (NotePlacement& note : column) {
        if (note.why_not == NotShown::shown && last_fret[static_cast<std::size_t>(note.string)] != note.fret)
            note = {-1, -1, NotShown::string_taken};
    }
    mark_unisons(column);
}

} // namespace

void place_track_on_channels(const Settings& settings, const StringVectors& strings, const NoteStore& notes,
                             TrackPlacement& placement)
{
    placement.notes.clear();
    placement.not_shown = 0;
    std::size_t column_start = 0;
    for (const stored_note note : notes) {
        if (!joins_column(note.dt) && !placement.notes.empty()) {
            settle_column(std::span(placement.notes).subspan(column_start));
            column_start = placement.notes.size();
        }
        placement.notes.push_back(on_its_string(settings, strings, note));
    }
    settle_column(std::span(placement.notes).subspan(column_start));
    placement.not_shown = notes_not_shown(placement.notes);
}

} // namespace fretscribe
