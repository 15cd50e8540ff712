#include "export/gp5_song.h"

#include <algorithm>
#include <array>

namespace fretscribe {
namespace {

constexpr std::string_view version = "FICHIER GUITAR PRO v5.00";
constexpr std::size_t version_field = 30;
constexpr std::size_t name_field = 40;
constexpr int channel_count = 64;
constexpr int direction_count = 19; // coda, segno, fine, da capo ...
constexpr int most_strings = 7;

// The page's header and footer lines, as Guitar Pro lays them out by default.
constexpr std::array<std::string_view, 10> page_lines{"%TITLE%",
                                                      "%SUBTITLE%",
                                                      "%ARTIST%",
                                                      "%ALBUM%",
                                                      "Words by %WORDS%",
                                                      "Music by %MUSIC%",
                                                      "Words & Music by %WORDSMUSIC%",
                                                      "Copyright %COPYRIGHT%",
                                                      "All Rights Reserved - International Copyright Secured",
                                                      "Page %N%/%P%"};

void put_page_setup(Gp5Bytes& out)
{
    // A4 in millimetres, margins left, right, top, bottom, the score at 100%.
    for (const int value : {210, 297, 10, 10, 15, 10, 100}) out.put_int(value);
    out.put_short(0x01FF); // every header and footer line shown
    for (const std::string_view line : page_lines) out.put_int_byte_string(line);
}

void put_channels(Gp5Bytes& out, const std::vector<Gp5Track>& tracks)
{
    std::array<int, channel_count> programs{};
    std::array<bool, channel_count> taken{};
    for (const Gp5Track& track : tracks) {
        const auto index = static_cast<std::size_t>(track.channel - 1);
        if (taken[index]) continue;
        taken[index] = true;
        programs[index] = track.program;
    }
    for (const int program : programs) {
        out.put_int(program);
        out.put_byte(13);    // volume, in the format's sixteenths: 104 of MIDI's 127
        out.put_byte(8);     // balance: the middle
        out.put_bytes(0, 4); // chorus, reverb, phaser, tremolo
        out.put_bytes(0, 2);
    }
}

void put_track(Gp5Bytes& out, const Gp5Track& track)
{
    out.put_byte(0);
    out.put_byte(0x08); // shown when every track is
    out.put_field_string(gp5_text(track.name, name_field), name_field);
    const std::size_t strings = std::min<std::size_t>(track.tuning.size(), most_strings);
    out.put_int(static_cast<std::int32_t>(strings));
    // The highest string first.
    for (std::size_t s = 0; s < most_strings; ++s)
        out.put_int(s < strings ? track.tuning[track.tuning.size() - 1 - s] : 0);
    out.put_int(1);             // the port
    out.put_int(track.channel); // its channel and the effects' channel, from 1
    out.put_int(track.channel);
    out.put_int(track.frets);
    out.put_int(track.capo);
    for (const int part : {255, 0, 0, 0}) out.put_byte(part); // red
    out.put_byte(0x01);                                       // the tab alone
    out.put_byte(0);                                          // no automatic let ring or brush
    out.put_byte(0);                                          // no automatic accentuation
    out.put_byte(0);                                          // MIDI bank 0
    // The realistic sound engine's settings: none.
    out.put_byte(0);
    for (const int value : {0, 0, 100}) out.put_int(value);
    out.put_bytes(0, 12);
    out.put_bytes(0xFF, 15);
}

} // namespace

void put_song_head(Gp5Bytes& out, std::string_view title, int tempo, const Gp5LyricsLine& lyrics,
                   const std::vector<Gp5Track>& tracks, std::size_t measures)
{
    out.put_field_string(version, version_field);
    // Title, subtitle, artist, album, words, music, copyright, tab, instructions.
    out.put_int_byte_string(gp5_text(title));
    for (int text = 1; text < 9; ++text) out.put_int_byte_string("");
    out.put_int(0); // notice lines
    out.put_int(lyrics.track);
    out.put_int(static_cast<std::int32_t>(lyrics.measure));
    out.put_int_string(lyrics.text);
    for (int line = 1; line < 5; ++line) {
        out.put_int(1);
        out.put_int_string("");
    }
    put_page_setup(out);
    out.put_int_byte_string(""); // the tempo's name
    out.put_int(tempo);
    out.put_byte(0); // key: C, as each measure header states its own
    out.put_int(0);  // octave
    put_channels(out, tracks);
    out.put_bytes(0xFF, 2 * direction_count); // no direction in any measure
    out.put_int(0);                           // master reverb
    out.put_int(static_cast<std::int32_t>(measures));
    out.put_int(static_cast<std::int32_t>(tracks.size()));
}

void put_tracks(Gp5Bytes& out, const std::vector<Gp5Track>& tracks)
{
    for (const Gp5Track& track : tracks) put_track(out, track);
    out.put_bytes(0, 2);
}

} // namespace fretscribe
