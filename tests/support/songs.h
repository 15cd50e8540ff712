#pragma once
// Small MIDI files that tests in several places run the program on.

#include <cstdint>

#include "midiwriter/midi_writer.h"

namespace fretscribe::testing {

// One track of middle C for a quarter note, its note off written as such.
inline midiwriter::Bytes one_note_song()
{
    midiwriter::File file;
    file.tracks.push_back(midiwriter::Track().note_on(0, 1, 60).note_off(96, 1, 60).end_of_track());
    return file.bytes();
}

// A file header of `format` and `division` with no track after it.
inline midiwriter::File trackless(std::uint16_t format, std::uint16_t division = 96)
{
    midiwriter::File file;
    file.format = format;
    file.division = division;
    return file;
}

} // namespace fretscribe::testing
