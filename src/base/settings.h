#pragma once
// The settings taken from the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fretscribe {

// How the printer chooses strings and frets.
enum class Fingering : std::uint8_t {
    nearest,  // each note on the fret nearest the hand, as it comes
    playable, // every column of a track at once, as a hand can play it
};

// What a run writes: the tab as text, or a document of it for other programs.
enum class DocumentFormat : std::uint8_t { text, musicxml, json, gp5 };

// The staves of each part of a MusicXML score.
enum class Staves : std::uint8_t {
    tab,      // the TAB staff alone
    notation, // a notation staff alone
    both,     // notation over the TAB staff
};

// How --octave moves each printed track's notes before they are placed.
enum class OctaveShift : std::uint8_t {
    none,     // not given: the notes stay where the file has them
    fixed,    // by the octaves given
    best_fit, // by the octaves that put the most of the track's notes on the fretboard
};

// How --chord-window joins onsets a few ticks apart into one chord.
enum class ChordWindow : std::uint8_t {
    off,       // not given, or 0: every onset is a column of its own
    ticks,     // by the ticks given
    automatic, // by a window the file's division and onsets give
};

// What --auto chooses for each track, and which of its choices an option
// given beside it (before or after) takes over.
struct AutoChoices {
    bool on = false;
    bool tuning_given = false; // -g or --tuning
    bool octave_given = false;
    bool fingering_given = false;
    bool chord_window_given = false;
};

// The kinds of instrument --tracks can name, as bits.
enum TrackKind : std::uint8_t {
    guitar_tracks = 1, // General MIDI guitars, or tracks whose name says guitar
    bass_tracks = 2,   // General MIDI basses, or tracks whose name or register says bass
};

// Tracks numbered first to last, counted from 1 as the "Track n:" headings count them.
struct TrackRange {
    std::uint16_t first = 1;
    std::uint16_t last = 1;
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
    std::int16_t no_drums = 0; // leave out the notes of MIDI channel 10 as they are read
    // The tracks to print, sorted, apart and not touching; without --tracks
    // (tracks_listed false) all of them print.
    std::vector<TrackRange> tracks;
    bool tracks_listed = false;
    std::uint8_t track_kinds = 0; // TrackKind bits --tracks named, turned into numbers once the file is read
    DocumentFormat format = DocumentFormat::text;
    // For the documents: the steps a quarter note is divided into, onsets
    // and lengths rounded to the nearest of any of them.
    std::vector<int> grid{4, 3};
    Staves staves = Staves::both; // a score's, --staves
    OctaveShift octave_shift = OctaveShift::none;
    std::int16_t octave = 0; // with OctaveShift::fixed, -3 to 3
    // The track list instead of the tab.
    bool list_tracks = false;
    ChordWindow chord_window = ChordWindow::off;
    std::uint16_t chord_window_ticks = 0; // with ChordWindow::ticks, 1 to 65535
    // --capo: the fret (0 to 12) the capo sits at, once given.
    std::optional<std::int16_t> capo;
    // --string-channels: the MIDI channel (1 to 16) of string 1, the highest;
    // each next string on the next channel. 0 without the option.
    std::int16_t string_channels = 0;
    AutoChoices automatic;
    // The options that move the strings (-g, -t, --tuning, --octave, --capo,
    // --auto) as given, in order, so that an error about a string names them.
    std::vector<std::string> string_options;
    // Whether any long option was given: the hint after a classic run is for
    // runs without them.
    bool long_option_given = false;
    // --out-dir: the folder every file named is converted into; empty for a
    // run on one file.
    std::string out_dir;
    // --jobs: the files converted at once with --out-dir; 0 for one a core.
    std::int32_t jobs = 0;
};

} // namespace fretscribe
