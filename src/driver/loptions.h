#pragma once
// The options written as words, "--name=value" or "--name value".

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/output.h"
#include "base/settings.h"
#include "fingering/tunings.h"
#include "music/music_db.h"

namespace fretscribe {

enum class LongOptionId : std::uint8_t {
    help,
    version,
    fingering,
    no_drums,
    tracks,
    tuning,
    format,
    grid,
    staves,
    octave,
    listing,
    chord_window,
    capo,
    string_channels,
    automatic,
    out_dir,
    jobs
};

struct LongOption {
    std::string_view name; // without the leading "--"
    LongOptionId id;
    std::string_view value; // how --help names its value; empty for an option that takes none
    std::string_view help;  // its one line in --help
};

// The option called `name`, or null when there is none.
const LongOption* find_long_option(std::string_view name);

// The lines --help adds after the usage text.
void print_long_options(Output& out);

// Acts on one long option with its value ("" for one that takes none). --help
// and --version end the run with status 0, a bad value with an error line.
void apply_long_option(const LongOption& option, std::string_view value, Settings& settings, StringVectors& strings,
                       Console& console, std::string_view fname);

// Once every option is read: with --auto, the run-wide choices it makes
// that no option given beside it took over (drums left out, the playable
// fingering, the automatic chord window and octave).
void take_automatic_choices(Settings& settings);

// Turns the kinds --tracks named (guitar, bass) into the numbers of the
// file's tracks of those kinds, once it is read.
void select_tracks_of_kinds(Settings& settings, const MusicDb& db);

// Whether --tracks lets the track with this heading number (from 1) print.
bool track_selected(const Settings& settings, std::uint32_t number);

// The tracks the text prints, by index from 0: those chosen that hold notes.
std::vector<std::uint32_t> printed_tracks(const Settings& settings, const MusicDb& db);

} // namespace fretscribe
