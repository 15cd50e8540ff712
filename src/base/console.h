#pragma once
// Where a run's text goes and where the pause reads from.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/output.h"

namespace fretscribe {

struct Console {
    Console(std::FILE* standard_out, std::string* captured_out, std::FILE* standard_in, std::string_view input_bytes)
        : standard_output(standard_out, captured_out), standard_input(standard_in), pending_input(input_bytes)
    {
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console()
    {
        if (named_file != nullptr) std::fclose(named_file);
        // A document not finished leaves nothing behind.
        if (!partial_name.empty()) std::remove(partial_name.c_str());
    }

    Output standard_output;
    std::unique_ptr<Output> named_output; // the -n file, when one was given
    std::FILE* named_file = nullptr;
    // A document's -n file is written under a name of its own beside the
    // target and takes the target's name only once it is whole.
    std::string partial_name;
    std::string target_name;
    Output* output_file = &standard_output;
    std::string error_str;

    std::FILE* standard_error = nullptr; // for the hint after a run; null gives none
    std::FILE* standard_input;           // read by the pause; null reads pending_input instead
    std::string_view pending_input;
    bool input_ended = false;
};

} // namespace fretscribe
