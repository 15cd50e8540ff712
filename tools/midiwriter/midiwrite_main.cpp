// midiwrite: builds MIDI files from text descriptions or synthetically.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "midiwriter/description.h"
#include "midiwriter/midi_writer.h"
#include "midiwriter/synthetic.h"

namespace {

void usage(std::ostream& out)
{
    out << "usage: midiwrite DESCRIPTION OUTPUT\n"
           "       midiwrite --synthetic [--jitter] NOTES TRACKS OUTPUT [SEED]\n"
           "       midiwrite --hex DESCRIPTION\n\n"
        << midiwriter::description_syntax;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open '" + path + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail state on ss, not on in, so it comes back as an empty string
    // rather than an error.
    if (in.bad()) throw std::runtime_error("cannot read '" + path + "'");
    return ss.str();
}

// Accepts digits only, so signs and spaces are rejected. max must be at least 9, or max - d below
// would wrap.
std::uint64_t parse_count(std::string_view s, std::uint64_t max, const char* what)
{
    if (s.empty()) throw std::runtime_error(std::string(what) + ": expected a number");
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            throw std::runtime_error(std::string(what) + ": expected a number, got '" + std::string(s) + "'");
        }
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so v never passes max or overflows. With max 65534 and v
        // 6553, digit 4 passes because 65530 / 10 is 6553, while digit 5 fails because 65529 / 10
        // is 6552.
        if (v > (max - d) / 10) throw std::runtime_error(std::string(what) + ": too large");
        v = v * 10 + d;
    }
    return v;
}

// Returns the exit code: 1 with usage on stderr for a wrong argument shape, while bad values and
// file errors travel to main as exceptions.
int run(int argc, char** argv)
{
    if (argc < 2) {
        usage(std::cerr);
        return 1;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        usage(std::cout);
        return 0;
    }
    if (first == "--synthetic") {
        // The flag is recognised only directly after --synthetic; it shifts the remaining
        // arguments by one. "--synthetic --jitter 1000 4 out.mid" has argc 6, so count is 3 and
        // the seed defaults to 1.
        const bool jitter = argc > 2 && std::string_view(argv[2]) == "--jitter";
        char** args = argv + (jitter ? 3 : 2); // NOTES TRACKS OUTPUT [SEED]
        const int count = argc - (jitter ? 3 : 2);
        if (count != 3 && count != 4) {
            usage(std::cerr);
            return 1;
        }
        const std::uint64_t notes = parse_count(args[0], std::numeric_limits<std::uint64_t>::max(), "NOTES");
        // The upper bound keeps the narrowing to int lossless.
        const auto tracks = static_cast<int>(parse_count(args[1], 0xFFFE, "TRACKS"));
        const auto seed =
            count == 4 ? static_cast<std::uint32_t>(parse_count(args[3], 0xFFFFFFFFu, "SEED")) : std::uint32_t{1};
        // The bytes are built before write_file opens the output, so a bad number or failed build
        // leaves an existing file untouched.
        midiwriter::write_file(args[2], midiwriter::synthetic_file(notes, tracks, seed, jitter));
        return 0;
    }
    if (first == "--hex") {
        if (argc != 3) {
            usage(std::cerr);
            return 1;
        }
        const std::string text = read_text(argv[2]);
        std::cout << midiwriter::to_hex(midiwriter::build_description(text)) << '\n';
        return 0;
    }
    // Catches unknown options too, so a description whose name starts with "--" needs a path
    // prefix such as "./".
    if (argc != 3 || first.starts_with("--")) {
        usage(std::cerr);
        return 1;
    }
    const std::string text = read_text(argv[1]);
    midiwriter::write_file(argv[2], midiwriter::build_description(text));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "midiwrite: " << e.what() << '\n';
        return 1;
    }
}
