#pragma once
// The settings taken from the command line.

#include <cstdint>
#include <string>

namespace fretscribe {

// How the printer chooses strings and frets.
enum class Fingering : std::uint8_t {
    nearest,  // each note on the fret nearest the hand, as it comes
    playable, // every column of a track at once, as a hand can play it
};

struct Settings {
    std::int16_t debug = 0;
    std::int16_t adjust = 0;
    std::int16_t doprint = 1;
    std::int16_t wait_line = 0;
    std::int16_t fit_fret = 0;
    std::int16_t override = 0;
    std::int16_t show_special = 0;
    std::int16_t show_channel = 0;
    std::int16_t show_chord = 0;
    std::int16_t tab_line_count = 26;
    std::string midi_filename;
    std::int16_t provided_file = 0;
    Fingering fingering = Fingering::nearest;
};

} // namespace fretscribe
