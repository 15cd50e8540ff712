#pragma once
// How a fuzz input chooses the command line: its first three bytes pick the
// options, the rest is the MIDI file. Every option and combination can be
// reached this way, valid and invalid values alike; -n never is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fretscribe::fuzzing {

inline constexpr std::size_t option_bytes = 3;

// Standard input seen by the -w pause: two answers, then its end.
inline constexpr const char* pause_input = "\nabc\n";

inline std::vector<std::string> fuzz_arguments(const std::uint8_t* data, std::size_t size,
                                               const std::string& midi_path)
{
    static constexpr std::array<const char*, 8> flags{"-a", "-d", "-f", "-h", "-l", "-o", "-p", "-s"};
    static constexpr std::array<const char*, 8> line_counts{nullptr, "10", "13", "26", "50", "9", "51", "abc"};
    static constexpr std::array<const char*, 8> transposes{nullptr, "0", "2", "-5", "12", "40", "-41", "41"};
    static constexpr std::array<const char*, 8> tunings{nullptr, "0", "1", "2", "3", "4", "-1", "abc"};

    std::array<std::uint8_t, option_bytes> choice{};
    for (std::size_t i = 0; i < option_bytes && i < size; ++i) choice[i] = data[i];

    std::vector<std::string> args{"fretscribe"};
    for (std::size_t bit = 0; bit < flags.size(); ++bit) {
        if (choice[0] & (1U << bit)) args.emplace_back(flags[bit]);
    }
    const auto add_value = [&args](const char* option, const char* value) {
        if (value == nullptr) return;
        args.emplace_back(option);
        args.emplace_back(value);
    };
    add_value("-c", line_counts[choice[1] & 7U]);
    add_value("-t", transposes[(choice[1] >> 3) & 7U]);
    add_value("-g", tunings[choice[2] & 7U]);
    if (choice[2] & 0x08U) args.emplace_back("-w");
    // A second tuning and transposition: repeated options act again.
    if (choice[2] & 0x10U) add_value("-g", tunings[(choice[2] >> 5) & 7U]);
    if (choice[1] & 0x40U) add_value("-t", "7");
    args.push_back(midi_path);
    return args;
}

// The option bytes that select `flags_mask` (bit 0 -a ... bit 7 -s) and the
// given table entries; used to build seed inputs.
inline std::array<std::uint8_t, option_bytes> encode_options(std::uint8_t flags_mask, unsigned line_count = 0,
                                                             unsigned transpose = 0, unsigned tuning = 0,
                                                             bool wait = false)
{
    return {flags_mask, static_cast<std::uint8_t>((line_count & 7U) | ((transpose & 7U) << 3)),
            static_cast<std::uint8_t>((tuning & 7U) | (wait ? 0x08U : 0U))};
}

} // namespace fretscribe::fuzzing
