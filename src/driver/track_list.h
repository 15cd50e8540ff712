#pragma once
// --list-tracks: what each track of the file holds, so that a user (or the
// web page's picker) finds the track to print without reading a document.
// The list replaces the tab: as text, one aligned line a track under a line
// of column titles; with --format=json, a small document of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/tunings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

// Changes of the list's JSON layout change this.
inline constexpr int track_list_json_version = 2;

// One track as the list shows it.
struct TrackListing {
    std::uint32_t number = 1;           // as "Track N:" numbers it
    std::string_view name;              // its name text, as the file holds it
    int program = -1;                   // its first program change, 0 to 127, or -1
    std::string_view instrument;        // empty without a program change and without drums
    std::vector<std::int16_t> channels; // those its notes are on, 1 to 16, ascending
    std::uint64_t notes = 0;
    std::uint64_t not_midi = 0;         // of them, numbers 128 or more the file holds, which are no MIDI notes
    std::optional<std::int16_t> lowest; // of the MIDI notes; none without one
    std::optional<std::int16_t> highest;
    bool drums = false;                 // every note on channel 10
    std::optional<std::int16_t> octave; // what --auto moves it by; none without notes and for drums
    std::string tuning;                 // what --auto tunes it to (tuning_text); empty without notes and for drums
};

// The tracks --tracks lets print (all without it), empty ones too, in order,
// each with the octave and tuning --auto (with the options given) chooses.
std::vector<TrackListing> list_tracks(const MusicDb& db, const Settings& settings, const StringVectors& strings);

// Ends the run with an error when an option that cannot go with the list
// does: -a, -d, -p and -w write text of their own, and the list has no
// MusicXML form.
void refuse_list_options(const Settings& settings, Console& console);

// The list as the run's output, in its format.
void print_track_list(const Settings& settings, const StringVectors& strings, const ReaderState& reader,
                      const MusicDb& db, Console& console);

// The two forms of the list.
void write_track_list_text(Output& out, const std::vector<TrackListing>& tracks);
void write_track_list_json(Output& out, const Settings& settings, const ReaderState& reader,
                           const std::vector<TrackListing>& tracks);

} // namespace fretscribe
