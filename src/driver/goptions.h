#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console.h"
#include "base/settings.h"
#include "fingering/tunings.h"

namespace fretscribe {

// Reads the command line left to right into the settings and string vectors.
// Returns 1; every error ends the run through end_error, and --help and
// --version end it with a FatalExit of status 0 once their text is out.
std::int16_t get_options(Settings& settings, StringVectors& strings, Console& console,
                         const std::vector<std::string>& args);

// Ends a run's output once it is complete: flushed, and a document or track
// list written to a -n file (under a name of its own beside it) given the
// file's name, so that a run that fails before leaves no file behind.
void finish_output(Console& console);

// Whether the argument after this one is its value: a value-taking letter, or
// a value-taking long option written without "=".
bool takes_value(std::string_view arg);

// Decimal text to a number the way strtol reads it, saturated to 32 bits.
std::int32_t parse_number(std::string_view text);

// Decimal digits and nothing else, saturated at `ceiling`; none for an empty
// text or one with any other character.
std::optional<std::int32_t> parse_digits(std::string_view text, std::int32_t ceiling);

} // namespace fretscribe
