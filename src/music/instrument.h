#pragma once
// What a track is played on, as far as its tab cares: told by its General
// MIDI program, else by its name, else by the register of its notes. The
// tuning --auto chooses, the octave and the hand the playable fingering
// models all start from it.

#include <cstdint>
#include <string_view>

#include "music/music_db.h"

namespace fretscribe {

enum class Instrument : std::uint8_t {
    other,           // an instrument with no frets, by its program or name: tabbed for a standard guitar
    unknown,         // no program, name or register tells: most likely a guitar, in a file made for tab
    acoustic_guitar, // programs 25 and 26 (nylon, steel)
    electric_guitar, // programs 27 to 32
    bass,            // programs 33 to 40
    drums,           // channel 10
};

// The track's instrument. Its first program change decides (one on channel
// 10 picks a drum kit); a track without one is told by a name that says
// "bass" or "guitar" (any other name, or none, tells nothing), and failing
// that a part that lies wholly low (below middle C, down past a guitar's
// low E) is a bass; anything else is unknown. With `without_drums`
// the track's notes on channel 10 count for nothing, as --no-drums would
// leave them out.
Instrument instrument_of(const track_node& track, bool without_drums = false);

// Whether a name says bass or guitar, whatever its case ("Bass", "E-Bass",
// "Lead Gtr"); a bassoon is no bass.
bool name_says_bass(std::string_view name);
bool name_says_guitar(std::string_view name);

} // namespace fretscribe
