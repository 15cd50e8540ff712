#pragma once
#include <string_view>

#include "base/console.h"

namespace fretscribe {

inline constexpr int exit_failure = -1;

// Thrown by end_error; the run function turns it into the exit status.
struct FatalExit {
    int status = exit_failure;
};

// Writes "ERROR: <s>" to standard output (nothing for an empty s) and ends the run.
[[noreturn]] void end_error(Console& console, std::string_view s);

// Hands the output to its file and ends the run when writing it has failed:
// output that is lost must not end as a success.
void flush_output(Console& console);

} // namespace fretscribe
