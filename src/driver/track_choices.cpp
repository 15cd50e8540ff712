#include "driver/track_choices.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

#include "fingering/instrument_tuning.h"
#include "fingering/octave.h"

namespace fretscribe {

namespace {

// What one track shows at each octave on the tuning it would take there.
struct TrackFit {
    ShownByOctave shown{};
    std::array<std::uint8_t, octave_count> tuning{}; // the candidate's index, by octave
    std::uint64_t notes = 0;
};

std::size_t index_of(std::int16_t octave) { return static_cast<std::size_t>(octave - lowest_octave); }

// The candidate a track takes at `octave`: the first that reaches its
// lowest note. A bass whose part goes lower still takes the one that shows
// the most of it (the five strings for a stray note below the low B),
// where a guitar stays on the standard strings.
std::size_t tuning_at(const NoteCounts& counts, const Settings& settings, std::span<const StringVectors> candidates,
                      bool bass, std::int16_t lowest, std::int16_t octave)
{
    const std::size_t reaching = tuning_reaching(candidates, lowest, octave);
    if (!bass || lowest_open(moved_strings(candidates[reaching], octave)) <= lowest) return reaching;
    std::size_t best = 0;
    std::uint64_t best_shown = 0;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const std::uint64_t shown = notes_on_fretboard(counts, settings, moved_strings(candidates[c], octave));
        if (shown > best_shown) {
            best = c;
            best_shown = shown;
        }
    }
    return best;
}

TrackFit fit_of(const NoteCounts& counts, const Settings& settings, std::span<const StringVectors> candidates,
                bool bass)
{
    TrackFit fit;
    for (const std::uint64_t count : counts) fit.notes += count;
    if (fit.notes == 0) return fit;
    std::int16_t lowest = 0;
    while (counts[static_cast<std::size_t>(lowest)] == 0) ++lowest;
    for (std::int16_t octave = lowest_octave; octave <= highest_octave; ++octave) {
        const std::size_t chosen = tuning_at(counts, settings, candidates, bass, lowest, octave);
        fit.tuning[index_of(octave)] = static_cast<std::uint8_t>(chosen);
        fit.shown[index_of(octave)] = notes_on_fretboard(counts, settings, moved_strings(candidates[chosen], octave));
    }
    return fit;
}

// Tracks played on one instrument share an octave: those of one General
// MIDI program, drums apart. A track without a program is an instrument of
// its own.
std::int32_t instrument_group(const track_node& track, Instrument instrument, std::uint32_t index)
{
    if (track.program >= 0 && instrument != Instrument::drums) return track.program;
    return 128 + static_cast<std::int32_t>(index);
}

} // namespace

TrackChoices choose_for_tracks(const Settings& settings, const StringVectors& run_strings, const MusicDb& db,
                               bool as_auto)
{
    const bool automatic = as_auto || settings.automatic.on;
    TrackChoices choices;
    if (!automatic && settings.octave_shift == OctaveShift::none) return choices;
    const bool choose_tuning = automatic && !settings.automatic.tuning_given;
    // The list shows what --auto would choose, which leaves the drums out.
    const bool without_drums = as_auto && settings.no_drums == 0;
    // The track list shows the rule's octave whatever --octave says.
    const OctaveShift shift = as_auto ? OctaveShift::best_fit : settings.octave_shift;

    const std::size_t count = db.music_db.size();
    choices.by_track.assign(count, TrackChoice{run_strings, std::nullopt, settings.automatic.on});
    std::vector<std::vector<StringVectors>> candidates(count);
    std::vector<TrackFit> fits(count);
    std::map<std::int32_t, std::pair<ShownByOctave, std::uint64_t>> groups;
    for (std::uint32_t i = 0; i < count; ++i) {
        const track_node& track = db.music_db[i];
        if (track.atoms.empty()) continue;
        const Instrument instrument = instrument_of(track, without_drums);
        if (choose_tuning) {
            for (const NamedTuning* tuning : tunings_for(instrument))
                candidates[i].push_back(tuned_as_run(run_strings, *tuning, settings.capo));
        } else {
            candidates[i].push_back(run_strings);
        }
        fits[i] =
            fit_of(count_notes(track.atoms, without_drums), settings, candidates[i], instrument == Instrument::bass);
        auto& [shown, notes] = groups[instrument_group(track, instrument, i)];
        for (std::size_t o = 0; o < octave_count; ++o) shown[o] += fits[i].shown[o];
        notes += fits[i].notes;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const track_node& track = db.music_db[i];
        if (track.atoms.empty()) continue;
        std::int16_t octave = 0;
        if (shift == OctaveShift::fixed) {
            octave = settings.octave;
        } else if (shift == OctaveShift::best_fit) {
            const auto& [shown, notes] = groups[instrument_group(track, instrument_of(track, without_drums), i)];
            octave = automatic_octave(shown, notes);
        }
        TrackChoice& choice = choices.by_track[i];
        choice.strings = candidates[i][fits[i].tuning[index_of(octave)]];
        if (shift != OctaveShift::none) choice.octave = octave;
    }
    return choices;
}

TrackChoice choice_for(const TrackChoices& choices, const StringVectors& run_strings, std::uint32_t index)
{
    if (index < choices.by_track.size()) return choices.by_track[index];
    return TrackChoice{run_strings, std::nullopt, false};
}

std::string tuning_text(const StringVectors& strings, std::optional<std::int16_t> capo)
{
    static constexpr std::array<std::string_view, 12> pitch_names{"C",  "C#", "D",  "D#", "E",  "F",
                                                                  "F#", "G",  "G#", "A",  "A#", "B"};
    std::vector<std::int16_t> lowest_first;
    for (std::size_t i = strings.size(); i-- > 0;)
        lowest_first.push_back(static_cast<std::int16_t>(strings.orig_note_vect[i] - capo.value_or(0)));
    std::string notes;
    for (const std::int16_t note : lowest_first) {
        if (!notes.empty()) notes += ' ';
        notes += pitch_names[static_cast<std::size_t>(((note % 12) + 12) % 12)];
    }
    for (const NamedTuning& tuning : named_tunings()) {
        if (std::equal(tuning.lowest_first.begin(), tuning.lowest_first.end(), lowest_first.begin(),
                       lowest_first.end()))
            return std::string(tuning.name) + " (" + notes + ")";
    }
    return notes;
}

} // namespace fretscribe
