// One whole run of the program per input: the first bytes choose the options,
// the rest is the MIDI file, read from memory as it would be from a file.
// A run that prints with the playable fingering is then read back: no column
// may show a pitch that the file does not put there, on the strings its
// heading's tuning names, as the octave it gives moved them. A JSON document must
// parse and a MusicXML one be well-formed, whatever the file's texts hold,
// with a part at least, the staves --staves asks for and every measure full
// on each of them, and a Guitar Pro file read through in its layout; each
// stays within the size
// bound of the file's notes, measures and tempo marks. Each document is read
// once, front to back, so that a check costs no more than the run that wrote
// it. FRETSCRIBE_FUZZ_MODE names a mode of fuzz_options.h that forces the
// kind of output; without it the bytes choose.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/globals.h"
#include "driver/goptions.h"
#include "driver/tab.h"
#include "fingering/instrument_tuning.h"
#include "fuzz_options.h"
#include "tabcheck/gp5_check.h"
#include "tabcheck/json_value.h"
#include "tabcheck/score_check.h"
#include "tabcheck/tab_columns.h"
#include "tabcheck/xml_check.h"

namespace {

using namespace fretscribe;

// What the headings say of each track, by its number: the octave
// ("Octave: +1.") and the name of the tuning ("Tuning: bass (E A D G).").
struct HeadingChoices {
    std::map<int, int> octaves;
    std::map<int, std::string> tunings;
};

HeadingChoices heading_choices(const std::string& output)
{
    HeadingChoices choices;
    std::istringstream in(output);
    int track = 0;
    for (std::string line; std::getline(in, line);) {
        int number = 0;
        char colon = 0;
        if (std::sscanf(line.c_str(), "Track %d%c", &number, &colon) == 2 && colon == ':') track = number;
        int octave = 0;
        if (std::sscanf(line.c_str(), "Octave: %d.", &octave) == 1) choices.octaves[track] = octave;
        if (line.starts_with("Tuning: ")) choices.tunings[track] = line.substr(8, line.find(" (") - 8);
    }
    return choices;
}

// The options of a run, read once for all the checks.
struct RunOptions {
    Settings settings;
    StringVectors strings;
};

RunOptions run_options(const std::vector<std::string>& args)
{
    std::string ignored;
    Console console(nullptr, &ignored, nullptr, "");
    RunOptions options;
    get_options(options.settings, options.strings, console, args);
    return options;
}

// The strings the heading's tuning names, as the run has them; the run's
// own for a tuning without a name.
StringVectors heading_strings(const RunOptions& options, const std::string& name)
{
    const NamedTuning* tuning = find_named_tuning(name);
    return tuning == nullptr ? options.strings : tuned_as_run(options.strings, *tuning, options.settings.capo);
}

void check_shown_pitches(const RunOptions& options, std::span<const std::uint8_t> midi, const std::string& output)
{
    if (options.settings.fingering != Fingering::playable || options.settings.doprint == 0 ||
        options.settings.format != DocumentFormat::text || options.settings.list_tracks)
        return;
    const HeadingChoices headings = heading_choices(output);
    const std::map<int, int>& octaves = headings.octaves;
    // Each tuning and octave's strings fold the notes their own way.
    std::map<std::pair<std::string, int>, tabcheck::HeldTracks> held_by_strings;
    for (const auto& [track, columns] : tabcheck::shown_columns(output)) {
        const auto octave = octaves.find(track);
        if (options.settings.octave_shift != OctaveShift::none && octave == octaves.end()) std::abort();
        const auto tuning = headings.tunings.find(track);
        if (options.settings.automatic.on && tuning == headings.tunings.end()) std::abort();
        const std::string tuning_name = tuning == headings.tunings.end() ? std::string() : tuning->second;
        const StringVectors tuned = heading_strings(options, tuning_name);
        const int moved = octave == octaves.end() ? 0 : octave->second;
        tabcheck::Strings strings(tuned.size());
        for (std::size_t s = 0; s < strings.size(); ++s) strings[s] = tuned.note_vect[s] - 12 * moved;
        auto [found, fresh] = held_by_strings.try_emplace(std::pair{tuning_name, moved});
        if (fresh) found->second = tabcheck::note_columns(midi, options.settings, strings);
        const tabcheck::HeldTracks& held = found->second;
        const auto it = held.find(track);
        if (it == held.end() || it->second.size() != columns.size()) std::abort(); // not the file's layout
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::vector<int>& pitches = it->second[c].pitches;
            if (columns[c].size() != strings.size()) std::abort(); // a line a string
            for (std::size_t s = 0; s < strings.size(); ++s) {
                if (columns[c][s] < 0) continue;
                const int pitch = tabcheck::shown_pitch(strings, s, columns[c][s]);
                if (std::find(pitches.begin(), pitches.end(), pitch) == pitches.end()) std::abort();
            }
        }
    }
}

// The file's notes, as the run reads them.
std::uint64_t note_count(const RunOptions& options, std::span<const std::uint8_t> midi)
{
    const tabcheck::Strings strings(options.strings.open().begin(), options.strings.open().end());
    std::uint64_t notes = 0;
    for (const auto& [track, columns] : tabcheck::note_columns(midi, options.settings, strings)) {
        for (const tabcheck::NoteColumn& column : columns) notes += column.pitches.size();
    }
    return notes;
}

fuzzing::Mode campaign_mode()
{
    const char* name = std::getenv("FRETSCRIBE_FUZZ_MODE");
    if (name == nullptr || *name == '\0') return fuzzing::Mode::any;
    if (const std::optional<fuzzing::Mode> mode = fuzzing::mode_named(name)) return *mode;
    std::fprintf(stderr, "FRETSCRIBE_FUZZ_MODE=%s is no mode: any, text, json, musicxml, gp5 or list\n", name);
    std::exit(2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzzing::Mode mode = campaign_mode();
    const std::size_t skip = fuzzing::option_length(data, size);
    const std::span<const std::uint8_t> midi(data + skip, size - skip);
    const std::vector<std::string> args = fuzzing::fuzz_arguments(data, size, "fuzz.mid", mode);
    // Kept from run to run: a score of megabytes then grows into memory
    // already had, not through a new string's copies and page faults.
    static std::string output;
    output.clear();
    if (run_fretscribe(args, Terminal{nullptr, &output, nullptr, fuzzing::pause_input, midi}) != 0) return 0;
    const RunOptions options = run_options(args);
    const Settings& run = options.settings;
    check_shown_pitches(options, midi, output);
    tabcheck::ScoreCounts counts;
    if (run.format == DocumentFormat::json && !tabcheck::json_fault(output).empty()) std::abort();
    if (run.format == DocumentFormat::musicxml) {
        const tabcheck::ScoreCheck score = tabcheck::check_score(output);
        if (!score.fault.empty()) std::abort();
        // Notation over tab is two staves a part, each full (check_score).
        if (score.counts.staves != (run.staves == Staves::both ? 2U : 1U)) std::abort();
        counts = score.counts;
    }
    if (run.format == DocumentFormat::gp5) {
        const tabcheck::Gp5Check file = tabcheck::check_gp5(output);
        if (!file.fault.empty()) std::abort();
        counts = file.counts;
    }
    // The track list writes a line a track, each of its bytes at most a
    // JSON escape of a name's byte, however few notes the tracks hold.
    constexpr std::size_t list_line = 512;
    constexpr std::size_t smallest_track = 8;
    if (run.list_tracks && output.size() > list_line * (1 + midi.size() / smallest_track) + 6 * midi.size())
        std::abort();
    // The file is read again for its notes only where the bound without
    // them would not hold already.
    const std::uint64_t syllables = run.format == DocumentFormat::json ? tabcheck::count_json_syllables(output) : 0;
    if (run.format != DocumentFormat::text && !run.list_tracks &&
        output.size() > tabcheck::document_size_bound(midi.size(), 0, counts, syllables) &&
        output.size() > tabcheck::document_size_bound(midi.size(), note_count(options, midi), counts, syllables))
        std::abort();
    return 0;
}
