#pragma once
// How a fuzz input chooses the command line: its first three bytes pick the
// options, two more for the long options when the top bit of the second is
// set, one more for --octave and --chord-window when the top bit of the
// fifth is set too, three more for a tuning's name, --capo,
// --string-channels, a tuning of another string count and --staves when the
// top bit of the fourth is set as well, and the
// rest is the MIDI file. Every option and combination can be reached this
// way, valid and invalid values alike; -n, --help and --version never are.
// A campaign's mode can force one kind of output (text, a JSON document, a
// MusicXML score, a Guitar Pro file, the track list) while every other option stays the bytes',
// but for the options that write text (-a, -d, -p, -w), which a document or
// the list only refuses: `any` tries those refusals.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fretscribe::fuzzing {

inline constexpr std::size_t option_bytes = 3;
// The second option byte's bit that adds the bytes of the long options.
inline constexpr std::uint8_t long_options_bit = 0x80;
inline constexpr std::size_t long_option_bytes = 2;
// The fifth byte's bit that adds the byte of --octave and --chord-window.
inline constexpr std::uint8_t octave_bit = 0x80;
inline constexpr std::size_t octave_bytes = 1;
// The fourth byte's bit that adds, after the octave's, the bytes of the
// tuning's name, --capo, --string-channels and --staves.
inline constexpr std::uint8_t instrument_bit = 0x80;
inline constexpr std::size_t instrument_bytes = 3;

// How many of the input's first bytes choose options.
inline std::size_t option_length(const std::uint8_t* data, std::size_t size)
{
    std::size_t length = option_bytes;
    if (size > 1 && (data[1] & long_options_bit)) {
        length += long_option_bytes;
        if (size > 4 && (data[4] & octave_bit)) {
            length += octave_bytes;
            if (data[3] & instrument_bit) length += instrument_bytes;
        }
    }
    return size < length ? size : length;
}

// Which output a campaign's runs make: `any` as the option bytes choose.
enum class Mode { any, text, json, musicxml, gp5, list };

inline constexpr std::array<std::pair<std::string_view, Mode>, 6> mode_names{{{"any", Mode::any},
                                                                              {"text", Mode::text},
                                                                              {"json", Mode::json},
                                                                              {"musicxml", Mode::musicxml},
                                                                              {"gp5", Mode::gp5},
                                                                              {"list", Mode::list}}};

inline std::optional<Mode> mode_named(std::string_view name)
{
    for (const auto& [mode_name, mode] : mode_names) {
        if (mode_name == name) return mode;
    }
    return std::nullopt;
}

// Standard input seen by the -w pause: two answers, then its end.
inline constexpr const char* pause_input = "\nabc\n";

inline std::vector<std::string> fuzz_arguments(const std::uint8_t* data, std::size_t size,
                                               const std::string& midi_path, Mode mode = Mode::any)
{
    static constexpr std::array<const char*, 8> flags{"-a", "-d", "-f", "-h", "-l", "-o", "-p", "-s"};
    static constexpr std::array<const char*, 8> line_counts{nullptr, "10", "13", "26", "50", "9", "51", "abc"};
    static constexpr std::array<const char*, 8> transposes{nullptr, "0", "2", "-5", "12", "40", "-41", "41"};
    static constexpr std::array<const char*, 8> tunings{nullptr, "0", "1", "2", "3", "4", "-1", "abc"};
    static constexpr std::array<const char*, 4> fingerings{nullptr, "--fingering=nearest", "--fingering=playable",
                                                           "--auto"};
    static constexpr std::array<const char*, 8> track_lists{nullptr, "1",   "2,4-6",         "1-65535",
                                                            "0",     "3-2", "bass,guitar,2", ""};
    static constexpr std::array<const char*, 8> string_lists{
        nullptr,          "D4,A4,D5,G5,A5,D6",  "0,127,0,127,0,127", "C#4,G10,40,B0,52,E6",
        "E4,A4,D5,G5,B5", "E4,A4,D5,G5,B5,128", "E4,A4,D5,G5,B5,H4", ""};
    static constexpr std::array<const char*, 8> formats{nullptr,         "--format=json", "--format=musicxml",
                                                        "--format=text", "--grid=8,16t",  "--grid=32t,4",
                                                        "--format=gp5",  "--grid=7"};
    static constexpr std::array<const char*, 16> octaves{nullptr, "auto", "0",  "1",  "+1", "-1", "2",     "-2",
                                                         "3",     "-3",   "+4", "-4", "x",  "",   "auto1", "+"};
    static constexpr std::array<const char*, 16> chord_windows{
        nullptr, "auto", "0", "1", "6", "29", "400", "65535", "65536", "-1", "x", "", "auto1", "1.5", "+3", " 5"};

    static constexpr std::array<const char*, 16> tuning_names{
        nullptr,  "standard", "drop-d",         "open-g", "d-modal", "dadgad",       "open-d",   "open-e",
        "drop-c", "baritone", "half-step-down", "bass",   "ukulele", "eight-string", "Standard", "drop"};
    static constexpr std::array<const char*, 16> capos{nullptr, "0", "1", "2",  "5",   "7", "12",          "13",
                                                       "-1",    "",  "x", "+2", "012", "3", "99999999999", "12 "};
    static constexpr std::array<const char*, 16> string_channels{
        nullptr, "1", "2", "6", "10", "11", "16", "0", "17", "-1", "", "x", "016", "99999999999", "3", "1,2"};

    static constexpr std::array<const char*, 8> staves{nullptr, "tab",      "notation", "both",
                                                       "",      "Notation", "tab,both", "2"};

    // Four to eight strings, and three and nine, which are refused.
    static constexpr std::array<const char*, 8> string_counts{
        nullptr,          "E3,A3,D4,G4", "B2,E3,A3,D4,G4",   "B3,E4,A4,D5,G5,B5,E6", "F#3,B3,E4,A4,D5,G5,B5,E6",
        "0,127,64,1,126", "E3,A3,D4",    "1,2,3,4,5,6,7,8,9"};

    std::array<std::uint8_t, option_bytes + long_option_bytes + octave_bytes + instrument_bytes> choice{};
    for (std::size_t i = 0; i < option_length(data, size); ++i) choice[i] = data[i];

    std::vector<std::string> args{"fretscribe"};
    const auto add_value = [&args](const char* option, const char* value) {
        if (value == nullptr) return;
        args.emplace_back(option);
        args.emplace_back(value);
    };
    // The long options, after the others or, with bit 3 of their second
    // byte, before them: a -d, -g or -t then comes after a --tuning or a bad
    // value too.
    const auto add_long_options = [&] {
        if (fingerings[choice[3] & 3U] != nullptr) args.emplace_back(fingerings[choice[3] & 3U]);
        if (choice[3] & 0x04U) args.emplace_back("--no-drums");
        if ((choice[3] & 0x40U) && mode == Mode::any) args.emplace_back("--list-tracks");
        add_value("--tracks", track_lists[(choice[3] >> 3) & 7U]);
        if (const char* list = string_lists[choice[4] & 7U]) args.emplace_back(std::string("--tuning=") + list);
        if (const char* list = string_counts[choice[7] >> 5]) args.emplace_back(std::string("--tuning=") + list);
        // A forced mode keeps the grids and the list's own choice of format.
        if (const char* format = formats[(choice[4] >> 4) & 7U];
            format != nullptr &&
            (mode == Mode::any || mode == Mode::list || std::string_view(format).starts_with("--grid")))
            args.emplace_back(format);
        if (const char* octave = octaves[choice[5] & 15U]) args.emplace_back(std::string("--octave=") + octave);
        if (const char* window = chord_windows[choice[5] >> 4])
            args.emplace_back(std::string("--chord-window=") + window);
        // After --tuning's list, so that a name replaces it, or before it.
        const auto add_name = [&] {
            if (const char* name = tuning_names[choice[6] & 15U]) args.emplace_back(std::string("--tuning=") + name);
        };
        if (choice[7] & 0x10U) add_name();
        if (const char* capo = capos[choice[6] >> 4]) args.emplace_back(std::string("--capo=") + capo);
        if (const char* first = string_channels[choice[7] & 15U])
            args.emplace_back(std::string("--string-channels=") + first);
        if (!(choice[7] & 0x10U)) add_name();
        if (const char* which = staves[choice[8] & 7U]) args.emplace_back(std::string("--staves=") + which);
    };
    const bool writes_text = mode == Mode::any || mode == Mode::text;
    if (!writes_text) {
        choice[0] &= static_cast<std::uint8_t>(~(0x01U | 0x02U | 0x40U));
        choice[2] &= static_cast<std::uint8_t>(~0x08U);
    }
    const bool long_first = (choice[4] & 0x08U) != 0;
    if (long_first) add_long_options();
    for (std::size_t bit = 0; bit < flags.size(); ++bit) {
        if (choice[0] & (1U << bit)) args.emplace_back(flags[bit]);
    }
    add_value("-c", line_counts[choice[1] & 7U]);
    add_value("-t", transposes[(choice[1] >> 3) & 7U]);
    add_value("-g", tunings[choice[2] & 7U]);
    if (choice[2] & 0x08U) args.emplace_back("-w");
    // A second tuning and transposition: repeated options act again.
    if (choice[2] & 0x10U) add_value("-g", tunings[(choice[2] >> 5) & 7U]);
    if (choice[1] & 0x40U) add_value("-t", "7");
    if (!long_first) add_long_options();
    if (mode == Mode::json) args.emplace_back("--format=json");
    if (mode == Mode::musicxml) args.emplace_back("--format=musicxml");
    if (mode == Mode::gp5) args.emplace_back("--format=gp5");
    if (mode == Mode::list) args.emplace_back("--list-tracks");
    args.push_back(midi_path);
    return args;
}

// The option bytes that select `flags_mask` (bit 0 -a ... bit 7 -s) and the
// given table entries; used to build seed inputs.
inline std::vector<std::uint8_t> encode_options(std::uint8_t flags_mask, unsigned line_count = 0,
                                                unsigned transpose = 0, unsigned tuning = 0, bool wait = false)
{
    return {flags_mask, static_cast<std::uint8_t>((line_count & 7U) | ((transpose & 7U) << 3)),
            static_cast<std::uint8_t>((tuning & 7U) | (wait ? 0x08U : 0U))};
}

// The same with the bytes of the long options: table entries of
// --fingering (3 is --auto), --tracks and --tuning (0 leaves each out), --no-drums, and
// whether they come before the other options (--list-tracks, bit 6 of the
// first, is left out).
inline std::vector<std::uint8_t> encode_long_options(std::vector<std::uint8_t> options, unsigned fingering,
                                                     bool no_drums, unsigned tracks, unsigned strings,
                                                     bool first = false)
{
    options[1] = static_cast<std::uint8_t>(options[1] | long_options_bit);
    options.push_back(static_cast<std::uint8_t>((fingering & 3U) | (no_drums ? 0x04U : 0U) | ((tracks & 7U) << 3)));
    options.push_back(static_cast<std::uint8_t>((strings & 7U) | (first ? 0x08U : 0U)));
    return options;
}

// The same with the byte of --octave and --chord-window: their table
// entries (0 leaves each out).
inline std::vector<std::uint8_t> encode_octave(std::vector<std::uint8_t> long_options, unsigned octave,
                                               unsigned chord_window = 0)
{
    long_options[4] = static_cast<std::uint8_t>(long_options[4] | octave_bit);
    long_options.push_back(static_cast<std::uint8_t>((octave & 15U) | ((chord_window & 15U) << 4)));
    return long_options;
}

// The same with the three bytes of a tuning's name, --capo,
// --string-channels, a tuning of another string count and --staves: their
// table entries (0 leaves each out).
inline std::vector<std::uint8_t> encode_instrument(std::vector<std::uint8_t> octave_options, unsigned name,
                                                   unsigned capo, unsigned first_channel, unsigned string_count = 0,
                                                   unsigned staves = 0)
{
    octave_options[3] = static_cast<std::uint8_t>(octave_options[3] | instrument_bit);
    octave_options.push_back(static_cast<std::uint8_t>((name & 15U) | ((capo & 15U) << 4)));
    octave_options.push_back(static_cast<std::uint8_t>((first_channel & 15U) | ((string_count & 7U) << 5)));
    octave_options.push_back(static_cast<std::uint8_t>(staves & 7U));
    return octave_options;
}

} // namespace fretscribe::fuzzing
