#pragma once
// What a Guitar Pro 5 file holds before its measures: the version, the
// song's texts, its lyrics, the page, the tempo and key, the 64
// MIDI channels, and after the measure headers, each track with its strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/gp5_bytes.h"

namespace fretscribe {

// A track as the file states it.
struct Gp5Track {
    std::string name;
    std::vector<std::int16_t> tuning; // open strings, lowest first, at most 7
    int program = 0;                  // 0 to 127
    int channel = 1;                  // 1 to 16, on the first port
    int capo = 0;
    int frets = 24;
};

// The lyrics as the file holds them: the track they go with (from 1; 0 for
// none), and the first of the five lines, from its measure (from 1); the
// others are empty.
struct Gp5LyricsLine {
    int track = 0;
    std::uint64_t measure = 1;
    std::string_view text;
};

// Version, texts, lyrics, page setup, tempo, key, channels and the counts.
// A channel's program is that of its first track.
void put_song_head(Gp5Bytes& out, std::string_view title, int tempo, const Gp5LyricsLine& lyrics,
                   const std::vector<Gp5Track>& tracks, std::size_t measures);

// The tracks, after the measure headers, and the bytes that end them.
void put_tracks(Gp5Bytes& out, const std::vector<Gp5Track>& tracks);

} // namespace fretscribe
