#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "driver/tab.h"

int main(int argc, char** argv)
{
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
        return fretscribe::run_fretscribe(args, fretscribe::Terminal{stdout, nullptr, stdin, {}});
    } catch (const std::bad_alloc&) {
        // The arguments could not be copied: no run began and nothing was
        // written, so the line goes straight out, and the status is the one
        // a run's fatal end shows.
        std::fputs("ERROR: Memory Exhausted!\n", stdout);
        return 255;
    }
}
