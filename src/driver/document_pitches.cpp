#include "driver/document_pitches.h"

#include <string>
#include <string_view>

#include "base/error.h"
#include "fingering/octave.h"
#include "fingering/placement.h"

namespace fretscribe {

namespace {

// What the options given made of the strings, for the message.
std::string options_text(const Settings& settings, bool folding)
{
    std::string text;
    for (const std::string& option : settings.string_options) text += (text.empty() ? "" : " ") + option;
    if (folding) text += text.empty() ? "-f" : " -f";
    return text.empty() ? "the standard strings" : text;
}

[[noreturn]] void refuse(Program& g, std::string_view who, std::string_view verb, std::int32_t note, bool folding)
{
    const bool score = g.settings.format == DocumentFormat::musicxml;
    const std::string_view holder = score                                      ? "a MusicXML score"
                                    : g.settings.format == DocumentFormat::gp5 ? "a Guitar Pro file"
                                                                               : "a JSON document";
    Console& console = g.console;
    console.error_str = format_text<"%s would %s note %d after %s; %s holds notes %d to 127.">(
        who, verb, note, options_text(g.settings, folding), holder, score ? std::int32_t{lowest_score_note} : 0);
    end_error(console, console.error_str);
}

// `strings` as placed (moved by the track's octave, the capo on them).
void check_strings(Program& g, const StringVectors& strings, std::uint32_t track)
{
    const std::int32_t lowest_held = g.settings.format == DocumentFormat::musicxml ? lowest_score_note : 0;
    const std::int32_t capo = g.settings.capo.value_or(0);
    const std::int32_t lowest = lowest_open(strings);
    for (std::size_t s = 0; s < strings.size(); ++s) {
        const std::int32_t open = strings.note_vect[s];
        const std::string who = track == 0 ? format_text<"String %d">(static_cast<std::int32_t>(s + 1))
                                           : format_text<"Track %d's string %d">(static_cast<std::int32_t>(track),
                                                                                 static_cast<std::int32_t>(s + 1));
        // The document states the tuning without the capo, and sounds it with.
        if (open - capo < lowest_held) refuse(g, who, "be", open - capo, false);
        if (open > highest_midi_note) refuse(g, who, "be", open, false);
        // -f lifts a note below the strings to less than an octave above the lowest.
        constexpr std::int32_t folded_above = 11;
        if (g.settings.fit_fret != 0 && open == lowest && open + folded_above > highest_midi_note)
            refuse(g, who, "fold notes up to", open + folded_above, true);
    }
}

} // namespace

void refuse_strings_past_document(Program& g, const std::vector<std::uint32_t>& tracks)
{
    for (const std::uint32_t index : tracks) {
        const TrackChoice choice = choice_for(g.choices, g.strings, index);
        check_strings(g, choice.octave ? moved_strings(choice.strings, *choice.octave) : choice.strings, index + 1);
    }
    // A score without a printed track holds one part on the run's strings.
    if (tracks.empty() && g.settings.format == DocumentFormat::musicxml) check_strings(g, g.strings, 0);
}

} // namespace fretscribe
