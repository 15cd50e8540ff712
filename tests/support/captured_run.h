#pragma once
// The state of one run whose output goes into a string, for tests that call
// the program's functions one by one.

#include <string>
#include <string_view>

#include "driver/globals.h"

namespace fretscribe::testing {

struct CapturedRun {
    // `input` is what the pause reads as standard input.
    explicit CapturedRun(std::string_view input = "") : g(nullptr, &out, nullptr, input) {}

    std::string out; // what the run wrote, up to its last flush
    Program g;

    // Everything the run has written so far.
    const std::string& output()
    {
        g.console.output_file->flush();
        g.console.standard_output.flush();
        return out;
    }
};

} // namespace fretscribe::testing
