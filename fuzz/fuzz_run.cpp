// One whole run of the program per input: the first bytes choose the options,
// the rest is the MIDI file, read through a memory file like any other path.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/tab.h"
#include "fuzz_options.h"

namespace {

int midi_file()
{
    static const int fd = memfd_create("fuzz-midi", 0);
    if (fd < 0) std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace fretscribe;
    const std::size_t skip = size < fuzzing::option_bytes ? size : fuzzing::option_bytes;
    const int fd = midi_file();
    if (ftruncate(fd, 0) != 0) std::abort();
    const std::size_t length = size - skip;
    if (length > 0 && pwrite(fd, data + skip, length, 0) != static_cast<ssize_t>(length)) std::abort();

    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string output;
    run_fretscribe(fuzzing::fuzz_arguments(data, size, path),
                   Terminal{nullptr, fuzzing::pause_input, nullptr, &output});
    return 0;
}
