#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/tab.h"

namespace {

constexpr const char* memory_line = "ERROR: Memory Exhausted!\n";

std::terminate_handler default_terminate = nullptr;

// Under a tight limit on the address space the C++ runtime can be left
// without the reserve it allocates exceptions from, and a throw that finds
// no memory for its exception ends here with none active: memory ran out.
[[noreturn]] void end_without_exception_memory()
{
    if (std::current_exception() == nullptr) {
        std::fputs(memory_line, stdout);
        std::_Exit(255);
    }
    // Anything else is a fault, reported as the runtime reports it.
    default_terminate();
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    default_terminate = std::set_terminate(end_without_exception_memory);
#ifdef SIGPIPE
    // A reader that goes away ends the program quietly, as it ends other
    // filters, even when the caller left the signal ignored.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    // The program keeps its own large output blocks: the stream adds no
    // buffer of its own, so that each block is one write.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    try {
        const std::vector<std::string> args(argv, argv + argc);
        return fretscribe::run_fretscribe(args,
                                          fretscribe::Terminal{stdout, nullptr, stdin, {}, std::nullopt, stderr});
    } catch (const std::bad_alloc&) {
        // The arguments could not be copied: no run began and nothing was
        // written, so the line goes straight out, and the status is the one
        // a run's fatal end shows.
        std::fputs(memory_line, stdout);
        return 255;
    }
}
