#pragma once
// The settings and state of one run, one plain record per owner, assembled
// here into the run's Program. A run creates a fresh Program, so nothing
// carries over from an earlier run.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/settings.h"
#include "driver/track_choices.h"
#include "fingering/track_fingering.h"
#include "fingering/tunings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"

namespace fretscribe {

struct Program {
    Program(std::FILE* standard_out, std::string* captured_out, std::FILE* standard_in, std::string_view input_bytes)
        : console(standard_out, captured_out, standard_in, input_bytes)
    {
    }

    Settings settings;
    StringVectors strings;
    TrackChoices choices; // each track's strings and octave, once the file is read
    Console console;
    ReaderState reader;
    MusicDb db;
    std::unique_ptr<TrackFingering> fingering; // the run's, once the file is read
};

} // namespace fretscribe
