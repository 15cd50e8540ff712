// What the technique step finds on real files, and how its time grows.
//
//   techniques FILE...   one line a file: its notes, its wheel moves and each
//                        technique's count, over every guitar and bass track
//                        (General MIDI programs 25 to 40) placed as
//                        --auto --fingering=playable places it
//   techniques --all-tracks FILE...   the same over every track with a note
//                        off channel 10
//   techniques --scale   the step's time on a million and two million wheel
//                        moves under one note, and on legato chains of a
//                        million and two million notes (the best of 5 runs)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "driver/globals.h"
#include "driver/goptions.h"
#include "driver/tab.h"
#include "driver/track_choices.h"
#include "driver/track_strings.h"
#include "export/document.h"
#include "fingering/track_fingering.h"
#include "technique/technique_rule.h"

namespace fretscribe {
namespace {

// Gathers a track's placed notes in the form find_techniques takes: count_file passes it to
// add_notes, then reads its vector. A note without a place on the strings stays in the list with
// string -1, so it still counts as a note.
struct NoteCollector {
    std::vector<TechniqueNote> notes;
    void add_note(const DocumentNote& note)
    {
        const bool shown = note.placement.why_not == NotShown::shown;
        // The fret is copied even when the string is -1, so it means something only once the
        // string has been checked.
        notes.push_back({note.onset, note.duration, note.channel, note.velocity,
                         static_cast<std::int8_t>(shown ? note.placement.string : -1), note.placement.fret});
    }
};

// Column headings, indexed by the value of Technique: count_file casts each index to that enum, so
// the order here must follow it. The table's length also sizes Counts::found and the rows main
// prints.
constexpr std::array<const char*, 11> names{"bend",   "rel",     "pre",   "vib", "sl/in", "sl\\in",
                                            "sl/out", "sl\\out", "slide", "h",   "p"};

struct Counts {
    std::uint64_t notes = 0;
    std::uint64_t wheel_moves = 0;
    std::array<std::uint64_t, names.size()> found{};
};

// Programs are held from 0, so 24 to 39 here are General MIDI's 25 to 40.
bool guitar_or_bass(const track_node& track) { return track.program >= 24 && track.program < 40; }

// One note off channel 10 is enough to pass a track; a track without notes fails.
bool pitched(const track_node& track)
{
    return std::any_of(track.atoms.begin(), track.atoms.end(),
                       [](const stored_note note) { return note.channel != 10; });
}

Counts count_file(const std::string& path, bool all_tracks)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    Program g(nullptr, &out, nullptr, "");
    g.reader.file_bytes = bytes;
    get_options(g.settings, g.strings, g.console,
                {"techniques", "--auto", "--fingering=playable", "--format=json", path});
    // Both are set before the read that fills g.db; the wheel moves counted below come from each
    // track's performance.
    g.db.keep_times = true;
    g.db.keep_performance = true;
    read_midi_file(g);
    g.choices = choose_for_tracks(g.settings, g.strings, g.db);
    const FileBendRanges ranges = first_bend_ranges(g.db.music_db);
    const std::unique_ptr<TrackFingering> fingering = fingering_for(g.settings, g.reader.division);
    Counts counts;
    for (std::uint32_t t = 0; t < g.db.music_db.size(); ++t) {
        const track_node& track = g.db.music_db[t];
        // --all-tracks lifts only the test of the program; a track with notes on channel 10 alone
        // is still passed over.
        if (!pitched(track) || !(all_tracks || guitar_or_bass(track))) continue;
        const TrackChoice choice = choice_for(g.choices, g.strings, t);
        const StringVectors strings = track_strings(choice.strings, choice.octave);
        TrackPlacement placement;
        fingering->place_track(track, strings, placement);
        NoteCollector collector;
        add_notes(collector, track, placement, strings, false);
        const PerformanceView view = performance_of(track, ranges);
        const TrackTechniques found = find_techniques(collector.notes, view);
        counts.notes += collector.notes.size();
        for (const ChannelPerformance& channel : track.performance.channels())
            counts.wheel_moves += channel.wheel.size();
        for (const NoteTechniques& note : found.notes) {
            // A note may have several techniques and adds one to each, so a row's counts can add
            // up to more than its notes.
            for (std::size_t k = 0; k < names.size(); ++k)
                counts.found[k] += note.techniques.has(static_cast<Technique>(k));
        }
    }
    return counts;
}

// Keeps the shortest of the runs, the one least disturbed by other work on the machine.
template <typename Run>
double best_ms(Run run)
{
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// The second size doubles the first: a step of linear cost takes about twice as long, a quadratic
// one about four times.
void scale()
{
    for (const std::uint64_t size : {std::uint64_t{1'000'000}, std::uint64_t{2'000'000}}) {
        ChannelPerformance wobble;
        // One move a tick from tick 1, on alternate sides of the wheel's centre, 8192, so no value
        // repeats its predecessor. The note below starts at 0 and lasts size + 10 ticks, past the
        // last move.
        for (std::uint64_t i = 0; i < size; ++i)
            wobble.wheel.emplace_back(i + 1, static_cast<std::uint16_t>(i % 2 == 0 ? 9000 : 7400));
        PerformanceView view;
        view.channels[0].wheel = wobble.wheel;
        const std::vector<TechniqueNote> one{{0, size + 10, 1, 90, 2, 5}};
        const double moves = best_ms([&] { (void)find_techniques(one, view); });

        std::vector<TechniqueNote> chain;
        // Each note lasts a tick into the next: the first sounds from 0 to 11, the second starts
        // at 10. All share a string, and the frets go 5, 7, 5, so rises and falls alternate.
        for (std::uint64_t i = 0; i < size; ++i)
            chain.push_back({i * 10, 11, 1, 90, 2, static_cast<std::int8_t>(i % 2 == 0 ? 5 : 7)});
        const double legato = best_ms([&] { (void)find_techniques(chain, PerformanceView{}); });
        std::printf("%8llu  wheel moves under one note %7.1f ms   legato chain %7.1f ms\n",
                    static_cast<unsigned long long>(size), moves, legato);
    }
}

} // namespace
} // namespace fretscribe

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool all_tracks = !args.empty() && args[0] == "--all-tracks";
    if (all_tracks) args.erase(args.begin());
    // --scale counts only as the sole argument left; beside others it is taken for a file's path.
    if (args.size() == 1 && args[0] == "--scale") {
        fretscribe::scale();
        return 0;
    }
    std::printf("%-40s %6s %6s", "file", "notes", "wheel");
    for (const char* name : fretscribe::names) std::printf(" %6s", name);
    std::printf("\n");
    for (const std::string& path : args) {
        try {
            // Counted before anything is printed, so a refused file leaves no half-written row and
            // the loop goes on to the next.
            const fretscribe::Counts c = fretscribe::count_file(path, all_tracks);
            std::printf("%-40s %6llu %6llu", path.substr(path.find_last_of('/') + 1).c_str(),
                        static_cast<unsigned long long>(c.notes), static_cast<unsigned long long>(c.wheel_moves));
            for (const std::uint64_t n : c.found) std::printf(" %6llu", static_cast<unsigned long long>(n));
            std::printf("\n");
        } catch (const fretscribe::FatalExit&) {
            std::printf("%-40s refused\n", path.c_str());
        }
    }
    return 0;
}
