#pragma once
// Reads tablature back: the frets that a run's text shows in each note
// column, and the pitches each column of a MIDI file holds, so that the two
// can be compared without trusting the code that placed the notes.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/settings.h"

namespace tabcheck {

// The open strings of a run, the top line first: four to eight of them.
using Strings = std::vector<int>;
inline const Strings standard_strings{76, 71, 67, 62, 57, 52};

// A column's frets, the top line first, one a string line of its block;
// -1 where a string shows nothing.
using Frets = std::vector<int>;

// Where `read_tab` finds the failure mark "-?-": a column none of whose
// notes a string could show.
inline constexpr int failure_mark = -2;

// One track as a run's text shows it.
struct ShownTrack {
    std::vector<Frets> columns; // its note columns; failure_mark where the mark stands
    std::string not_shown;      // its "Notes not shown: ..." line, or "" with none
};

// Every track of `text` that has a "Track N:" heading, by N (0 for blocks
// before any heading): its blocks of string lines (four to eight of one
// length) cut into columns, margins and bar columns left out.
using ShownTab = std::map<int, ShownTrack>;
ShownTab read_tab(const std::string& text);

// The note columns of one track, as its "Track N:" heading numbers it.
using ShownTracks = std::map<int, std::vector<Frets>>;

// The note columns of every track of `text` that shows any, as read_tab
// reads them, with failure marks showing nothing.
ShownTracks shown_columns(const std::string& text);

// A column of a track in the file: the onset of its notes and their pitches.
struct NoteColumn {
    std::uint32_t onset = 0;
    std::vector<int> pitches;
};
using HeldTracks = std::map<int, std::vector<NoteColumn>>;

// The note columns of every track of the MIDI file that holds notes, read
// with `settings` as a run reads it: a note with no time before it joins the
// column of the note before it, as does one within the settings'
// --chord-window of its column's first onset. With -f each pitch is folded by octaves onto
// the strings as the run folds it. A file the run cannot read ends with
// fretscribe::FatalExit.
HeldTracks note_columns(std::span<const std::uint8_t> file, const fretscribe::Settings& settings,
                        const Strings& strings);

// The pitch a string shows at a fret.
inline int shown_pitch(const Strings& strings, std::size_t string, int fret) { return strings[string] + fret; }

} // namespace tabcheck
