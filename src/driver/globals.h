#pragma once
// The program-wide settings and state of one run, one plain record per owner.
// A run creates a fresh Program, so nothing carries over from an earlier run.

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "driver/output.h"
#include "midi/input_stream.h"
#include "music/note_store.h"

namespace fretscribe {

// Taken from the command line.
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
};

// Open-string notes, index 0 the highest-pitched string.
struct StringVectors {
    std::array<std::int16_t, 6> note_vect{76, 71, 67, 62, 57, 52};
    std::array<std::int16_t, 6> orig_note_vect{76, 71, 67, 62, 57, 52};
};

// Where the run's text goes and where the pause reads from.
struct Console {
    Console(std::FILE* standard_out, std::string* captured_out, std::FILE* standard_in,
            std::string_view input_bytes)
        : standard_output(standard_out, captured_out), standard_input(standard_in),
          pending_input(input_bytes)
    {
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console()
    {
        if (named_file != nullptr) std::fclose(named_file);
    }

    Output standard_output;
    std::unique_ptr<Output> named_output; // the -n file, when one was given
    std::FILE* named_file = nullptr;
    Output* output_file = &standard_output;
    std::string error_str;

    std::FILE* standard_input;     // read by the pause; null reads pending_input instead
    std::string_view pending_input;
    bool input_ended = false;
};

// The texts of one track, as its meta events left them.
struct TrackTexts {
    std::string copyright_notice;
    std::string track_name;
    std::string text_event;
    std::string instrument_name;
    std::string lyric;
    std::string misc_text;
    std::string cue_point;
    std::string text_marker;
};

// The MIDI reader: header values, byte budget, timing and running status.
struct ReaderState {
    InputStream fp;
    std::optional<std::span<const std::uint8_t>> file_bytes; // the file's bytes, when already in memory
    std::uint32_t midi_type = 0;
    std::uint32_t num_tracks = 0;
    std::uint32_t division = 96;
    std::int32_t bytes_to_read = 0;
    std::int16_t premature_end = 0;
    std::uint32_t current_dt = 0;
    std::uint32_t track_time = 0;
    std::uint32_t program = 0;
    std::int16_t ntype = 0;
    TrackTexts staging; // the eight staging text buffers
};

// A track's notes in file order.
struct track_node : TrackTexts {
    NoteStore atoms;
};
using TRACK_NODE = track_node;

struct MusicDb {
    std::deque<track_node> music_db; // a deque keeps records in place as it grows
    track_node* current_track = nullptr;
    atom_node* current_atom = nullptr; // the note stored last in the whole database
    std::int16_t lowest_note = 255;
    std::int16_t highest_note = 0;
};

struct TAB_NODE {
    std::array<std::int16_t, 6> frets{-1, -1, -1, -1, -1, -1};
    std::int16_t info = 0;
    std::int16_t channel = -1;
    std::int16_t special = ' ';
};

inline constexpr std::size_t tab_capacity = 50;

// Frets 0 (the open string) to 21 can be played.
inline constexpr std::int16_t highest_fret = 21;

// Where one note is played: a string (0 to 5) and a fret, or no string at all,
// with the column label that says why (-2 below the lowest string, -3 out of reach).
struct Placement {
    std::int8_t string = -3;
    std::int8_t fret = 0;
};

// The placement of the note numbers a run's file holds, from every hand fret,
// worked out once the file is read (the options have fixed the tuning, the
// store knows its lowest and highest note): placing a note is then a lookup.
struct PlacementTable {
    std::int16_t lowest_note = 0; // the notes planned; none while lowest is above highest
    std::int16_t highest_note = -1;
    std::array<std::array<Placement, highest_fret + 1>, 256> by_note{};
};

struct PrinterState {
    std::array<TAB_NODE, tab_capacity> tab{};
    std::int16_t tab_pos = 0;
    std::int16_t last_fret = 0;
    std::int16_t last_string = 0;
    std::uint32_t current_ticks = 0;
    PlacementTable placements;
};

struct Program {
    Program(std::FILE* standard_out, std::string* captured_out, std::FILE* standard_in,
            std::string_view input_bytes)
        : console(standard_out, captured_out, standard_in, input_bytes)
    {
    }

    Settings settings;
    StringVectors strings;
    Console console;
    ReaderState reader;
    MusicDb db;
    PrinterState printer;
};

} // namespace fretscribe
