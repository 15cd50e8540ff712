// One whole run of the program per input: the first bytes choose the options,
// the rest is the MIDI file, read from memory as it would be from a file.

#include <cstdint>
#include <span>
#include <string>

#include "driver/tab.h"
#include "fuzz_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fretscribe;
    const std::size_t skip = fuzzing::option_length(data, size);
    std::string output;
    run_fretscribe(fuzzing::fuzz_arguments(data, size, "fuzz.mid"),
                   Terminal{nullptr, &output, nullptr, fuzzing::pause_input,
                            std::span<const std::uint8_t>(data + skip, size - skip)});
    return 0;
}
