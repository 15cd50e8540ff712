/*
 * Decides what a track plays from its notes' channels, its program, its name and its pitch range,
 * in that order, stopping at the first that gives an answer. The track is only read. The name
 * tests ignore case and look for words anywhere in the text.
 */
#include "music/instrument.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string>

namespace fretscribe {

namespace {

// Counted from 1, as the reader stores channels.
constexpr std::int16_t drum_channel = 10;

// General MIDI's families, by program number from 0 (the manual counts from 1).
constexpr std::int16_t first_guitar = 24;
constexpr std::int16_t first_electric_guitar = 26;
constexpr std::int16_t first_bass = 32;
constexpr std::int16_t last_bass = 39;

// A guitar's lowest note sounds at 40 (E2); a part that never reaches
// middle C and goes below that is a bass line.
constexpr std::int16_t guitar_low_e = 40;
constexpr std::int16_t middle_c = 60;

std::string lower_case(std::string_view text)
{
    std::string lower(text);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool contains_any(const std::string& text, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

Instrument of_program(std::int16_t program)
{
    if (program >= first_guitar && program < first_electric_guitar) return Instrument::acoustic_guitar;
    if (program >= first_electric_guitar && program < first_bass) return Instrument::electric_guitar;
    if (program >= first_bass && program <= last_bass) return Instrument::bass;
    return Instrument::other;
}

Instrument of_name(std::string_view name)
{
    // Bass goes first, so that "Bass Guitar" is a bass.
    if (name_says_bass(name)) return Instrument::bass;
    if (!name_says_guitar(name)) return Instrument::unknown;
    const std::string lower = lower_case(name);
    // Reached only by guitar names: "Lead Guitar" is electric, while "Lead" alone has already
    // returned unknown.
    return contains_any(lower, {"electric", "elec", "dist", "overdrive", "lead", "e-gtr", "e.gtr"})
               ? Instrument::electric_guitar
               : Instrument::acoustic_guitar;
}

bool all_on_drum_channel(const NoteStore& notes)
{
    // all_of is true of an empty range, which would make a track without notes drums.
    if (notes.empty()) return false;
    return std::all_of(notes.begin(), notes.end(), [](stored_note n) { return n.channel == drum_channel; });
}

bool bass_register(const NoteStore& notes, bool without_drums)
{
    // The bounds start crossed, so when no note is counted lowest stays above highest and the
    // answer is false.
    std::int16_t lowest = 255;
    std::int16_t highest = 0;
    for (const stored_note note : notes) {
        if (without_drums && note.channel == drum_channel) continue;
        lowest = std::min<std::int16_t>(lowest, note.note);
        highest = std::max<std::int16_t>(highest, note.note);
    }
    // Notes from 28 to 50 pass; 40 to 55 do not, as 40 is not below the limit.
    return lowest <= highest && highest < middle_c && lowest < guitar_low_e;
}

} // namespace

bool name_says_bass(std::string_view name)
{
    const std::string lower = lower_case(name);
    // "bassoon" contains "bass", so it is ruled out first.
    if (lower.find("bassoon") != std::string::npos) return false;
    return lower.find("bass") != std::string::npos;
}

bool name_says_guitar(std::string_view name) { return contains_any(lower_case(name), {"guitar", "gtr", "guit"}); }

Instrument instrument_of(const track_node& track, bool without_drums)
{
    if (all_on_drum_channel(track.atoms)) return Instrument::drums;
    // A negative program means none was read. Any other settles the matter, even as
    // Instrument::other, and the name is not consulted.
    if (track.program >= 0) {
        return track.program_channel == drum_channel ? Instrument::drums : of_program(track.program);
    }
    const Instrument named = of_name(track.track_name);
    if (named != Instrument::unknown) return named;
    return bass_register(track.atoms, without_drums) ? Instrument::bass : Instrument::unknown;
}

} // namespace fretscribe
