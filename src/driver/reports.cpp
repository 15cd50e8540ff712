#include "driver/reports.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "driver/goptions.h"
#include "driver/loptions.h"
#include "music/nadd.h"

namespace fretscribe {

namespace {

constexpr std::array<std::string_view, 12> pitch_names{"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};

// Far above any note: a note number or octave saturates there.
constexpr std::int32_t note_ceiling = std::int32_t{1} << 20;

} // namespace

std::string note_str(std::int16_t note)
{
    // Counted down from C0 for a note --octave moved below note 0.
    const std::int32_t octave = note >= 0 ? note / 12 : -((11 - note) / 12);
    return std::string(pitch_names[static_cast<std::size_t>(note - 12 * octave)]) + std::to_string(octave);
}

std::optional<std::int32_t> parse_note(std::string_view text)
{
    if (const auto number = parse_digits(text, note_ceiling)) return number;
    // Each sharp follows its natural in the table, so from the end the
    // longest name that starts the text comes first: "C#5" is C#, not C.
    for (std::size_t pitch = pitch_names.size(); pitch-- > 0;) {
        const std::string_view name = pitch_names[pitch];
        if (!text.starts_with(name)) continue;
        const auto octave = parse_digits(text.substr(name.size()), note_ceiling);
        if (!octave) return std::nullopt;
        return static_cast<std::int32_t>(pitch) + 12 * *octave;
    }
    return std::nullopt;
}

void print_file_summary(const Settings& settings, const ReaderState& reader, const MusicDb& db, Console& console)
{
    Output& out = *console.output_file;
    if (settings.debug) out.format<"Filename:     %s\n">(settings.midi_filename);
    switch (reader.midi_type) {
    case 0: out.put("Type:         Single Multi-Channel Track\n"); break;
    case 1: out.put("Type:         Multiple Simultaneous Tracks\n"); break;
    case 2: out.put("Type:         Multiple Independent Tracks\n"); break;
    default:
        // The header values are widened from 16 bits with their sign, so
        // they show as the header's own numbers.
        console.error_str = format_text<"Unknown MIDI file type '%d'.">(reader.midi_type);
        end_error(console, console.error_str);
    }
    out.format<"Tracks:       %d\n">(reader.num_tracks);
    out.format<"Empty Tracks: %d\n\n">(empty_tracks(db));
}

namespace {

// A range of no note, as the store's starts: lowest above highest.
constexpr std::int32_t empty_lowest = 255;
constexpr std::int32_t empty_highest = 0;

// The lines of a range, lowest above highest when it holds no note.
void print_range(Output& out, std::int32_t lowest, std::int32_t highest, const StringVectors& strings)
{
    const bool none = lowest > highest;
    out.format<"Lowest note:  %s'.\n">(none ? std::string("none") : note_str(static_cast<std::int16_t>(lowest)));
    out.format<"Highest note: %s'.\n">(none ? std::string("none") : note_str(static_cast<std::int16_t>(highest)));
    const std::int16_t lowest_string = lowest_open(strings);
    const auto d = static_cast<std::int16_t>(lowest_string - lowest);
    if (lowest < lowest_string) {
        out.format<"Lowest note is low!  Suggest option: '-t %d'.\n">(d);
    } else {
        out.format<"Lowest note isn't low.  Suggest option: '-t %d'.\n">(d);
    }
}

} // namespace

void print_note_range(const MusicDb& db, const StringVectors& strings, Console& console)
{
    Output& out = *console.output_file;
    // Before any note is stored the range is still at its start values.
    out.put("Notes:\n------\n\n");
    print_range(out, db.lowest_note, db.highest_note, strings);
}

void print_printed_note_ranges(const MusicDb& db, const Settings& settings, const StringVectors& strings,
                               const TrackChoices& choices, Console& console)
{
    Output& out = *console.output_file;
    out.put("Notes:\n------\n\n");
    const std::vector<std::uint32_t> tracks = printed_tracks(settings, db);
    // No track printed reads as a file without notes does.
    if (tracks.empty()) print_range(out, empty_lowest, empty_highest, strings);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const NoteStore& notes = db.music_db[tracks[t]].atoms;
        const TrackChoice choice = choice_for(choices, strings, tracks[t]);
        const std::int32_t moved = 12 * choice.octave.value_or(0);
        std::int32_t lowest = empty_lowest;
        std::int32_t highest = empty_highest;
        for (const stored_note note : notes) {
            lowest = std::min<std::int32_t>(lowest, note.note);
            highest = std::max<std::int32_t>(highest, note.note);
        }
        if (tracks.size() > 1) {
            if (t > 0) out.put('\n');
            out.format<"Track %d:\n">(tracks[t] + 1);
        }
        print_range(out, lowest + moved, highest + moved, choice.strings);
    }
}

} // namespace fretscribe
