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

// A karaoke file as karaoke files are laid out: its headers in the first
// track, the words in a track of their own as text events a quarter note
// apart, and the tune under them a note a syllable, with a bass beside it.
inline midiwriter::File karaoke_song()
{
    midiwriter::File file;
    file.tracks.push_back(midiwriter::Track().text(0, "@KMIDI KARAOKE FILE").text(0, "@V0100").end_of_track());
    midiwriter::Track words;
    words.name(0, "Words").text(0, "@LENGL").text(0, "@THappy Birthday");
    words.text(0, "\\Hap").text(96, "py").text(96, " birth").text(96, "day").text(96, "/To").text(96, " you");
    file.tracks.push_back(words.end_of_track());
    midiwriter::Track melody;
    melody.name(0, "Melody");
    for (const int note : {67, 67, 69, 67, 72, 71}) melody.note_on(0, 1, note).note_off(96, 1, note);
    file.tracks.push_back(melody.end_of_track());
    file.tracks.push_back(midiwriter::Track().name(0, "Bass").note_on(0, 2, 40).note_off(576, 2, 40).end_of_track());
    return file;
}

} // namespace fretscribe::testing
