// A run whose memory runs out ends through the fatal path whatever allocation
// failed: the output written so far, then the memory line, and status -1.
// Nothing escapes the run function, and nothing is left allocated (the
// sanitizer build checks for leaks). This program's operator new fails every
// allocation from the K-th of a run on, for each K in turn; the whole
// program's allocations, the C library's included, are failed from outside by
// the memory tests beside the executable.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/tab.h"
#include "midiwriter/midi_writer.h"
#include "support/run_cli.h"

namespace {

bool armed = false;
std::size_t allocations = 0; // counted while armed
std::size_t fail_from = 0;   // 0: none fails

void* allocate(std::size_t size)
{
    if (armed && ++allocations >= fail_from && fail_from != 0) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace fretscribe {
namespace {

using midiwriter::File;
using midiwriter::Track;

struct RunResult {
    std::string out;
    int status = 0;
    std::size_t allocations = 0;
};

// One run with allocations failing from the k-th on (none for 0). With room
// reserved, the captured output takes what is written without allocating.
RunResult run_failing_from(const std::vector<std::string>& args, std::size_t k, bool room)
{
    RunResult run;
    if (room) run.out.reserve(1 << 20);
    const Terminal terminal{nullptr, &run.out, nullptr, ""};
    allocations = 0;
    fail_from = k;
    armed = true;
    run.status = run_fretscribe(args, terminal);
    armed = false;
    run.allocations = allocations;
    return run;
}

TEST(OutOfMemory, EveryFailedAllocationEndsTheRunWithTheMemoryLine)
{
    testing::TempDir dir;
    File song;
    song.tracks.push_back(Track().name(0, "Conductor and tempo map").tempo(0, 500000).end_of_track());
    song.tracks.push_back(Track()
                              .name(0, "Lead guitar, first verse")
                              .instrument(0, "Steel-string acoustic guitar")
                              .note_on(0, 1, 64)
                              .note_off(96, 1, 64)
                              .chord(0, 1, {60, 64, 67})
                              .end_of_track());
    song.tracks.push_back(Track().name(0, "Bass").note_on(0, 2, 40).end_of_track());
    const std::string file = dir.write("a-file-name-longer-than-a-short-string.mid", song.bytes());
    const std::string written = dir.path("written-with-the-n-option.txt");

    const std::string line = "ERROR: Memory Exhausted!\n";
    const std::string first_track_line = "ERROR: Memory exhausted!\n";
    // The number of K at which the first track record fails, then the arguments.
    const std::vector<std::pair<int, std::vector<std::string>>> cases{
        {1, {"fretscribe", file}},
        {1, {"fretscribe", "-d", "-a", "-h", "-l", "-s", file}},
        {1, {"fretscribe", "-n", written, "-d", file}},
        {0, {"fretscribe", "-g", "9", file}},
        {0, {"fretscribe", dir.path("no-such-file.mid")}},
    };
    for (const auto& [first_track_expected, args] : cases) {
        SCOPED_TRACE(args[1]);
        const RunResult normal = run_failing_from(args, 0, true);
        ASSERT_GT(normal.allocations, 0U);
        int first_track = 0;
        for (std::size_t k = 1; k <= normal.allocations; ++k) {
            SCOPED_TRACE(k);
            const RunResult run = run_failing_from(args, k, true);
            if (run.status == normal.status && run.out == normal.out) continue; // the runtime did without
            ASSERT_EQ(run.status, -1);
            ASSERT_GE(run.out.size(), line.size());
            const std::string ending = run.out.substr(run.out.size() - line.size());
            if (ending == first_track_line) {
                ++first_track;
            } else {
                EXPECT_EQ(ending, line);
            }
            EXPECT_TRUE(normal.out.starts_with(run.out.substr(0, run.out.size() - line.size())));

            // Without room, not even the line can be captured; the run ends all the same.
            const RunResult cramped = run_failing_from(args, k, false);
            EXPECT_EQ(cramped.status, -1);
            std::string_view before_line = cramped.out;
            if (before_line.ends_with(line) || before_line.ends_with(first_track_line))
                before_line.remove_suffix(line.size());
            EXPECT_TRUE(normal.out.starts_with(before_line));
        }
        EXPECT_EQ(first_track, first_track_expected);
    }
}

} // namespace
} // namespace fretscribe
