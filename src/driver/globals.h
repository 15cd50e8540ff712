#pragma once
// The settings and state of one run, one plain record per owner, assembled
// here into the run's Program. A run creates a fresh Program, so nothing
// carries over from an earlier run.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/playable_state.h"
#include "fingering/tunings.h"
#include "midi/reader_state.h"
#include "music/music_db.h"
#include "tablature/printer_state.h"

namespace fretscribe {

struct Program {
    Program(std::FILE* standard_out, std::string* captured_out, std::FILE* standard_in, std::string_view input_bytes)
        : console(standard_out, captured_out, standard_in, input_bytes)
    {
    }

    Settings settings;
    StringVectors strings;
    Console console;
    ReaderState reader;
    MusicDb db;
    PrinterState printer;
    PlayableState playable;
    // The strings the printer's and the playable fingering's tables were
    // worked out for, once a track was placed: --octave gives each track its own.
    std::optional<StringVectors> tables_strings;
};

} // namespace fretscribe
