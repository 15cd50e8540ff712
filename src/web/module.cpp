// The program as a WebAssembly module for the web page and its tests: one
// whole run over MIDI bytes held in memory, the output kept for the caller to
// read. The page runs it in a worker, since a run holds the thread it is on.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tab.h"

namespace {

std::string run_output;

// args holds the arguments, each ended by a zero byte.
std::vector<std::string> split_arguments(std::string_view args)
{
    std::vector<std::string> words;
    while (!args.empty()) {
        const std::size_t end = args.find('\0');
        words.emplace_back(args.substr(0, end));
        if (end == std::string_view::npos) break;
        args.remove_prefix(end + 1);
    }
    return words;
}

} // namespace

extern "C" {

// Runs the program on the arguments in args (args_size bytes, each argument
// ended by a zero byte, the program's name first) with the MIDI file they
// name read from midi. Returns the exit status the command line would give.
// The pause of -w reads an empty input, so it never waits for a key.
EMSCRIPTEN_KEEPALIVE int fretscribe_run(const char* args, std::size_t args_size, const std::uint8_t* midi,
                                        std::size_t midi_size)
{
    run_output.clear();
    run_output.shrink_to_fit();
    try {
        const std::vector<std::string> words = split_arguments(std::string_view(args, args_size));
        const fretscribe::Terminal terminal{nullptr, &run_output, nullptr, std::string_view(),
                                            std::span<const std::uint8_t>(midi, midi_size)};
        return fretscribe::run_fretscribe(words, terminal) & 0xff;
    } catch (const std::bad_alloc&) {
        // The arguments could not be copied: no run began, and the line is
        // the one a run's own end shows, when even it finds room.
        try {
            run_output = "ERROR: Memory Exhausted!\n";
        } catch (const std::bad_alloc&) {
        }
        return 255;
    }
}

// The bytes the last run wrote: its tab, document or messages.
EMSCRIPTEN_KEEPALIVE const char* fretscribe_output() { return run_output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t fretscribe_output_size() { return run_output.size(); }

} // extern "C"
