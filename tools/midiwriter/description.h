// A line-based text format describing a MIDI file event by event, so that
// fixtures can be kept as readable text. See midiwrite --help for the syntax.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "midiwriter/midi_writer.h"

namespace midiwriter {

struct Description {
    File file;
    std::optional<std::size_t> truncate_at; // from a `truncate <n>` line
};

// All parsers throw std::runtime_error("line N: ...") on bad input.
Description parse_full_description(std::string_view text);
// The file alone; a `truncate` line is accepted but not applied.
File parse_description(std::string_view text);
// Parses and builds the bytes, applying `truncate`.
Bytes build_description(std::string_view text);

// Short reference of the syntax, printed by midiwrite's usage.
extern const char* const description_syntax;

} // namespace midiwriter
