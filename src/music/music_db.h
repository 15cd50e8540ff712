#pragma once
// The music database: every track of the file with its texts and notes, and
// the range of the notes stored.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "music/note_store.h"
#include "music/performance.h"
#include "music/timed_texts.h"
#include "music/timeline.h"

namespace fretscribe {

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

// A track's notes in file order and its first program change. With times
// kept: each note's length and velocity and the track's length; with the
// performance kept too, what its channels did besides the notes.
struct track_node : TrackTexts {
    NoteStore atoms;
    std::vector<std::uint32_t> durations; // by note; while it sounds, its onset
    std::vector<std::uint8_t> velocities; // by note, 1 to 127 (or the byte the file holds)
    std::uint64_t end = 0;
    TrackPerformance performance;
    std::int16_t program = -1;
    std::int16_t program_channel = 0; // the channel of that program change, 1 to 16
};
using TRACK_NODE = track_node;

// A track's lyric and text events, each with its tick, kept with times.
struct TrackTimedTexts {
    TimedTexts lyrics;      // lyric events
    TimedTexts text_events; // text events, a karaoke file's syllables among them
};

struct MusicDb {
    std::deque<track_node> music_db; // a deque keeps records in place as it grows
    track_node* current_track = nullptr;
    atom_node* current_atom = nullptr; // the note stored last in the whole database
    std::int16_t lowest_note = 255;
    std::int16_t highest_note = 0;
    bool keep_times = false;       // a document export reads them
    bool keep_performance = false; // with keep_times: the techniques read it
    // By track, up to the last that holds such an event: apart from the
    // tracks, so that the text, which keeps none, pays nothing for them.
    std::vector<TrackTimedTexts> timed_texts;
    Timeline timeline;
};

} // namespace fretscribe
