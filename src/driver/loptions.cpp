/*
 * Turns word options into settings and answers later questions about which tracks were chosen. A
 * name is looked up in one table, and the entry found goes with its value to a dispatcher, which
 * hands it to a parser for that option; the parser either stores the result in the settings or
 * string vectors, or ends the run with an error line. Two steps have to wait: the automatic
 * choices need the whole command line read, and track kinds need the music loaded before they can
 * become numbers. Track questions are then answered from a sorted list of ranges that don't touch,
 * which both the parser and the kind step rebuild through the same merge.
 */
#include "driver/loptions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "driver/goptions.h"
#include "driver/pusage.h"
#include "driver/reports.h"
#include "fingering/octave.h"
#include "music/instrument.h"

namespace fretscribe {

namespace {

// Lookup and the help text both walk this table, so its order is the order --help shows. The array
// size has to match the entries: a larger size would compile and leave entries with an empty name,
// which a lookup of "" would find. An empty value text also decides how the option is recorded and
// printed, without "=".
constexpr std::array<LongOption, 17> long_options{{
    {"help", LongOptionId::help, "", "Print this text and stop"},
    {"version", LongOptionId::version, "", "Print the program's version and stop"},
    {"auto", LongOptionId::automatic, "",
     "Choose for each track as a player would: tuning, octave, fingering; drums out"},
    {"fingering", LongOptionId::fingering, "<way>", "Place notes: nearest (the default) or playable"},
    {"no-drums", LongOptionId::no_drums, "", "Leave out the notes of MIDI channel 10"},
    {"tracks", LongOptionId::tracks, "<list>", "Print only the tracks listed, e.g. 2,4-6 or guitar,bass"},
    {"tuning", LongOptionId::tuning, "<list>",
     "Four to eight open strings, lowest first, e.g. E4,A4,D5,G5,B5,E6, or a name"},
    {"format", LongOptionId::format, "<kind>", "Write text (the default), musicxml, json or gp5"},
    {"grid", LongOptionId::grid, "<list>", "Note values a document's rhythm is rounded to: 16,8t unless given"},
    {"staves", LongOptionId::staves, "<which>",
     "A score's staves: both (notation over tab, the default), tab or notation"},
    {"octave", LongOptionId::octave, "<n>", "Move the notes by n octaves, -3 to 3, or auto: each track's best fit"},
    {"list-tracks", LongOptionId::listing, "",
     "List the tracks (name, instrument, notes, octave, tuning), not the tab"},
    {"chord-window", LongOptionId::chord_window, "<n>",
     "Join onsets up to n ticks after a chord's first into one column, or auto"},
    {"capo", LongOptionId::capo, "<n>", "A capo at fret n, 0 to 12: the tab counts frets from it"},
    {"string-channels", LongOptionId::string_channels, "<first>",
     "Each string on its own MIDI channel, string 1 (the highest) on channel first"},
    {"out-dir", LongOptionId::out_dir, "<dir>", "Convert every file and folder named, each to dir/name.ext"},
    {"jobs", LongOptionId::jobs, "<n>", "With --out-dir: convert n files at once (one a core unless given)"},
}};

// The largest number a 16-bit track range can hold, so a number checked against it can be cast
// without loss.
constexpr std::int32_t last_track_number = 65535;

// Since this never returns, callers may use a parsed value right after the check that led here.
// With --capo=13 the line reads: Bad value '13' for --capo: the capo's fret is a whole number from
// 0 to 12.
[[noreturn]] void bad_value(Console& console, const LongOption& option, std::string_view value, std::string_view why)
{
    console.error_str = format_text<"Bad value '%s' for --%s: %s.">(value, option.name, why);
    end_error(console, console.error_str);
}

// The pieces of a comma-separated list; "" gives one empty piece.
std::vector<std::string_view> split_list(std::string_view list)
{
    // The pieces are views into the list's own characters, so they are good only as long as that
    // text lives.
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // When no comma is left, npos as the count takes the whole rest. A trailing comma leaves
        // start at the list's end, which is still a valid position: "2," gives "2" and an empty
        // piece, which the callers then reject.
        pieces.push_back(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return pieces;
        start = comma + 1;
    }
}

// A track number: digits only, saturated just past the last one allowed.
std::optional<std::int32_t> track_number(std::string_view text) { return parse_digits(text, last_track_number + 1); }

// Sorted and merged, so that a track is looked up in few steps.
std::vector<TrackRange> merged_ranges(std::vector<TrackRange> ranges)
{
    // Ordering by the first number alone is enough, because the merge below takes the larger last
    // number whichever of two ranges with the same start comes first.
    std::sort(ranges.begin(), ranges.end(), [](TrackRange a, TrackRange b) { return a.first < b.first; });
    std::vector<TrackRange> merged;
    for (const TrackRange range : ranges) {
        // Adding 1 joins neighbours as well as overlaps: 1-3 and 4-6 become 1-6. The sum is wider
        // than 16 bits, so a range ending at 65535 doesn't wrap to 0.
        if (!merged.empty() && range.first <= merged.back().last + 1U) {
            // A range may lie wholly inside the one before: 2-9 followed by 3-4 has to stay 2-9.
            merged.back().last = std::max(merged.back().last, range.last);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// Everything is collected in locals and stored at the end, so a second --tracks replaces the first
// instead of adding to it. "2,4-6,guitar" stores the ranges 2-2 and 4-6 and the guitar bit; that
// bit stays a kind until select_tracks_of_kinds resolves it.
void select_tracks(const LongOption& option, std::string_view list, Settings& settings, Console& console)
{
    if (list.empty()) bad_value(console, option, list, "no track is listed");
    std::vector<TrackRange> ranges;
    std::uint8_t kinds = 0;
    for (const std::string_view piece : split_list(list)) {
        if (piece == "guitar" || piece == "bass") {
            kinds |= piece == "guitar" ? guitar_tracks : bass_tracks;
            continue;
        }
        // The split is at the first dash. "4-6-8" leaves "6-8" as the last number and "-3" leaves
        // an empty first one; neither is all digits, so both are refused.
        const std::size_t dash = piece.find('-');
        const auto first = track_number(piece.substr(0, dash));
        // A single number is a range of one track: with no dash, the piece was read whole as the
        // first number and serves as the last too.
        const auto last = dash == std::string_view::npos ? first : track_number(piece.substr(dash + 1));
        if (!first || !last) {
            bad_value(console, option, list,
                      format_text<"'%s' is none of a track number, a range such as 4-6, guitar and bass">(piece));
        }
        if (*first == 0 || *last == 0) bad_value(console, option, list, "tracks are numbered from 1");
        // Larger numbers arrive here saturated at 65536, so this catches them however long they
        // were written, and it has to come before the casts to 16 bits.
        if (*first > last_track_number || *last > last_track_number)
            bad_value(console, option, list, "tracks are numbered up to 65535");
        if (*first > *last) {
            bad_value(console, option, list, format_text<"the range %d-%d runs backwards">(*first, *last));
        }
        ranges.push_back({static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*last)});
    }
    settings.tracks = merged_ranges(std::move(ranges));
    // The ranges can be empty even though tracks were asked for, as with "guitar" alone. This flag
    // keeps that case apart from no --tracks at all, where track_selected lets everything through.
    settings.tracks_listed = true;
    settings.track_kinds = kinds;
}

// "standard, drop-d, ... and baritone", as the manual lists them.
std::string tuning_names()
{
    const std::span<const NamedTuning> tunings = named_tunings();
    std::string names;
    for (std::size_t i = 0; i < tunings.size(); ++i) {
        // The last name is joined with "and", the others with commas: three names read "a, b and
        // c".
        if (i > 0) names += i + 1 < tunings.size() ? ", " : " and ";
        names += tunings[i].name;
    }
    return names;
}

// A tuning's name is tried first, and only text that is no name is read as a list of notes, lowest
// string first.
void tune_strings(const LongOption& option, std::string_view list, StringVectors& strings, Console& console)
{
    if (list.empty()) bad_value(console, option, list, "no string is listed");
    // A tuning's name: the standard strings' octave, as a list of notes would give it.
    if (const NamedTuning* tuning = find_named_tuning(list)) {
        set_tuning(strings, tuning->lowest_first);
        return;
    }
    const std::vector<std::string_view> pieces = split_list(list);
    // One word that is no note was meant as a name: a count of strings would mislead.
    if (pieces.size() == 1 && !parse_note(list)) {
        bad_value(console, option, list, format_text<"no tuning is named so; the names are %s">(tuning_names()));
    }
    std::array<std::int16_t, StringVectors::most> lowest_first{};
    // This check guards the array: the loop below writes one element per piece without looking at
    // the array's size.
    if (pieces.size() < StringVectors::fewest || pieces.size() > StringVectors::most) {
        bad_value(console, option, list,
                  format_text<"%d strings are listed, not four to eight">(static_cast<std::int32_t>(pieces.size())));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto note = parse_note(pieces[i]);
        if (!note) {
            bad_value(console, option, list,
                      format_text<"'%s' is neither a note number nor a note name such as E4">(pieces[i]));
        }
        if (*note > 127) bad_value(console, option, list, format_text<"'%s' lies above note 127">(pieces[i]));
        lowest_first[i] = static_cast<std::int16_t>(*note);
    }
    // Only as many entries as were listed are passed on, so the zeros left in the array don't
    // become strings.
    set_tuning(strings, std::span(lowest_first).first(pieces.size()));
}

// A grid of note values: 4, 8, 16, 32 or 64, or 8t, 16t or 32t for triplets,
// each the number of steps a quarter note is divided into.
void set_grid(const LongOption& option, std::string_view list, Settings& settings, Console& console)
{
    static constexpr std::array<std::pair<std::string_view, int>, 8> values{
        {{"4", 1}, {"8", 2}, {"16", 4}, {"32", 8}, {"64", 16}, {"8t", 3}, {"16t", 6}, {"32t", 12}}};
    if (list.empty()) bad_value(console, option, list, "no note value is listed");
    std::vector<int> grid;
    for (const std::string_view piece : split_list(list)) {
        // The whole piece has to match, so "8T" or a piece with a space beside it is refused.
        const auto found =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == piece; });
        if (found == values.end())
            bad_value(console, option, list, format_text<"'%s' is none of 4, 8, 16, 32, 64, 8t, 16t and 32t">(piece));
        // Order and repeats are kept as written: "16,8t,16" stores 4, 3, 4.
        grid.push_back(found->second);
    }
    settings.grid = grid;
}

// An octave: auto, or a whole number from -3 to 3 with an optional sign.
void set_octave(const LongOption& option, std::string_view value, Settings& settings, Console& console)
{
    // The digits are checked without their sign, against one limit, which is right only while the
    // range is the same on both sides of zero.
    static_assert(lowest_octave == -highest_octave);
    if (value == "auto") {
        settings.octave_shift = OctaveShift::best_fit;
        return;
    }
    const bool negative = value.starts_with('-');
    // One sign at most is removed. "+-2" leaves "-2", which is not all digits and is refused, as
    // is a sign standing alone.
    const std::string_view digits = negative || value.starts_with('+') ? value.substr(1) : value;
    // The ceiling is one past the highest octave, so a number too long for 32 bits still comes
    // back as a value the next check refuses. The number parsers below use the same scheme.
    const auto octave = parse_digits(digits, highest_octave + 1);
    if (!octave || *octave > highest_octave)
        bad_value(console, option, value, "the octave is auto or a whole number from -3 to 3");
    // Set again here so that a number given after an earlier "auto" takes over from it.
    settings.octave_shift = OctaveShift::fixed;
    settings.octave = static_cast<std::int16_t>(negative ? -*octave : *octave);
}

// A chord window: auto, or a whole number of ticks from 0 (none) to 65535.
void set_chord_window(const LongOption& option, std::string_view value, Settings& settings, Console& console)
{
    if (value == "auto") {
        settings.chord_window = ChordWindow::automatic;
        return;
    }
    constexpr std::int32_t widest = 65535;
    const auto ticks = parse_digits(value, widest + 1);
    if (!ticks || *ticks > widest)
        bad_value(console, option, value, "the window is auto or a whole number of ticks from 0 to 65535");
    // Zero turns joining off instead of being a window of no width: "0" stores off, "30" stores a
    // window of 30 ticks.
    settings.chord_window = *ticks == 0 ? ChordWindow::off : ChordWindow::ticks;
    settings.chord_window_ticks = static_cast<std::uint16_t>(*ticks);
}

// A capo: a whole number of frets from 0 to 12.
void set_capo(const LongOption& option, std::string_view value, Settings& settings, Console& console)
{
    constexpr std::int32_t highest_capo = 12;
    const auto fret = parse_digits(value, highest_capo + 1);
    if (!fret || *fret > highest_capo)
        bad_value(console, option, value, "the capo's fret is a whole number from 0 to 12");
    settings.capo = static_cast<std::int16_t>(*fret);
}

// The channel of string 1: a whole number from 1 to 16.
void set_string_channels(const LongOption& option, std::string_view value, Settings& settings, Console& console)
{
    constexpr std::int32_t last_channel = 16;
    const auto channel = parse_digits(value, last_channel + 1);
    // Zero needs its own test, since it is plain digits and passes the parser.
    if (!channel || *channel == 0 || *channel > last_channel)
        bad_value(console, option, value, "the first string's channel is a whole number from 1 to 16");
    settings.string_channels = static_cast<std::int16_t>(*channel);
}

// The files converted at once: a whole number from 1 to 1024.
void set_jobs(const LongOption& option, std::string_view value, Settings& settings, Console& console)
{
    constexpr std::int32_t most_jobs = 1024;
    const auto jobs = parse_digits(value, most_jobs + 1);
    if (!jobs || *jobs == 0 || *jobs > most_jobs)
        bad_value(console, option, value, "the jobs are a whole number from 1 to 1024");
    settings.jobs = *jobs;
}

// Lost output must not end as a success, on either stream.
[[noreturn]] void end_complete(Console& console)
{
    // Both streams are flushed before the failure is asked about, because a write still held in a
    // buffer can fail only once it is flushed.
    flush_output(console);
    console.standard_output.flush();
    if (console.standard_output.failed()) end_error(console, "Can't write output.");
    throw FatalExit{0};
}

} // namespace

const LongOption* find_long_option(std::string_view name)
{
    // Names must match in full, so a shortened name finds nothing. The pointer returned is into
    // the constant table and stays valid for the whole run.
    for (const LongOption& option : long_options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

void print_long_options(Output& out)
{
    out.put("\nLong options:\n\n");
    for (const LongOption& option : long_options) {
        std::string tag = "--" + std::string(option.name);
        if (!option.value.empty()) tag += "=" + std::string(option.value);
        // Pads to column 20, or by one space when the option is longer: "--capo=<n>" grows from 10
        // characters to 20, "--string-channels=<first>" from 25 to 26.
        tag.resize(std::max<std::size_t>(tag.size() + 1, 20), ' ');
        out.format<"%s%s\n">(tag, option.help);
    }
}

void apply_long_option(const LongOption& option, std::string_view value, Settings& settings, StringVectors& strings,
                       Console& console, std::string_view fname)
{
    settings.long_option_given = true;
    // These options are also kept as text, in the order given, and always in the "=" form: "--capo
    // 3" is recorded as "--capo=3", and --auto as it stands.
    if (option.id == LongOptionId::tuning || option.id == LongOptionId::octave || option.id == LongOptionId::capo ||
        option.id == LongOptionId::automatic) {
        settings.string_options.push_back("--" + std::string(option.name) +
                                          (option.value.empty() ? "" : "=" + std::string(value)));
    }
    // The help and version cases need no break, as end_complete doesn't return.
    switch (option.id) {
    case LongOptionId::help:
        print_usage(console.standard_output, fname);
        print_long_options(console.standard_output);
        end_complete(console);
    case LongOptionId::version:
        // The version macro has to be a string literal, since the three pieces are joined at
        // compile time.
        console.standard_output.put("fretscribe " FRETSCRIBE_VERSION "\n");
        end_complete(console);
    case LongOptionId::fingering:
        // Marks the choice as the user's own, even when it equals the default, so that --auto
        // leaves it alone.
        settings.automatic.fingering_given = true;
        if (value == "nearest") {
            settings.fingering = Fingering::nearest;
        } else if (value == "playable") {
            settings.fingering = Fingering::playable;
        } else {
            bad_value(console, option, value, "the fingerings are nearest and playable");
        }
        break;
    case LongOptionId::no_drums: settings.no_drums = 1; break;
    case LongOptionId::tracks: select_tracks(option, value, settings, console); break;
    case LongOptionId::tuning:
        tune_strings(option, value, strings, console);
        settings.automatic.tuning_given = true;
        break;
    case LongOptionId::format:
        if (value == "text") {
            settings.format = DocumentFormat::text;
        } else if (value == "musicxml") {
            settings.format = DocumentFormat::musicxml;
        } else if (value == "json") {
            settings.format = DocumentFormat::json;
        } else if (value == "gp5") {
            settings.format = DocumentFormat::gp5;
        } else {
            bad_value(console, option, value, "the formats are text, musicxml, json and gp5");
        }
        break;
    case LongOptionId::grid: set_grid(option, value, settings, console); break;
    case LongOptionId::staves:
        if (value == "both") {
            settings.staves = Staves::both;
        } else if (value == "tab") {
            settings.staves = Staves::tab;
        } else if (value == "notation") {
            settings.staves = Staves::notation;
        } else {
            bad_value(console, option, value, "the staves are tab, notation and both");
        }
        break;
    case LongOptionId::octave:
        set_octave(option, value, settings, console);
        settings.automatic.octave_given = true;
        break;
    case LongOptionId::listing: settings.list_tracks = true; break;
    case LongOptionId::chord_window:
        set_chord_window(option, value, settings, console);
        settings.automatic.chord_window_given = true;
        break;
    case LongOptionId::capo: set_capo(option, value, settings, console); break;
    case LongOptionId::string_channels: set_string_channels(option, value, settings, console); break;
    // Only noted here. The choices wait for take_automatic_choices, so --auto may stand before or
    // after the options that override it.
    case LongOptionId::automatic: settings.automatic.on = true; break;
    case LongOptionId::out_dir:
        if (value.empty()) bad_value(console, option, value, "no folder is named");
        settings.out_dir = value;
        break;
    case LongOptionId::jobs: set_jobs(option, value, settings, console); break;
    }
}

// With "--auto --octave=1" the octave stays fixed at 1, while the fingering becomes playable and
// the chord window automatic.
void take_automatic_choices(Settings& settings)
{
    if (!settings.automatic.on) return;
    // This needs no check for a given option: --no-drums can only ask for the same thing.
    settings.no_drums = 1;
    if (!settings.automatic.fingering_given) settings.fingering = Fingering::playable;
    if (!settings.automatic.chord_window_given) settings.chord_window = ChordWindow::automatic;
    if (!settings.automatic.octave_given) settings.octave_shift = OctaveShift::best_fit;
}

void select_tracks_of_kinds(Settings& settings, const MusicDb& db)
{
    if (settings.track_kinds == 0) return;
    // Starts from the numbers already listed, so that "5,guitar" keeps track 5 whatever its
    // instrument.
    std::vector<TrackRange> ranges = settings.tracks;
    // Stopping at this index keeps the heading number, one higher, within 16 bits.
    for (std::size_t i = 0; i < db.music_db.size() && i < last_track_number; ++i) {
        const Instrument instrument = instrument_of(db.music_db[i]);
        const bool guitar = instrument == Instrument::acoustic_guitar || instrument == Instrument::electric_guitar;
        // Other instruments get kind 0, which shares no bit with the mask and so is skipped.
        const std::uint8_t kind = guitar ? guitar_tracks : instrument == Instrument::bass ? bass_tracks : 0;
        if ((settings.track_kinds & kind) == 0) continue;
        const auto number = static_cast<std::uint16_t>(i + 1);
        ranges.push_back({number, number});
    }
    // Tracks found by kind can come before listed ones or repeat them, so the order track_selected
    // needs is restored. With 5 listed and guitars at 1, 2 and 6, the result is 1-2 and 5-6.
    settings.tracks = merged_ranges(std::move(ranges));
    // The kinds are used up, so a second call changes nothing. If no track matched and no number
    // was listed, the ranges stay empty and no track is selected.
    settings.track_kinds = 0;
}

bool track_selected(const Settings& settings, std::uint32_t number)
{
    if (!settings.tracks_listed) return true;
    // Finds the first range starting after the number; only the one before it can hold the number.
    // With 2-2 and 4-6, track 5 falls in 4-6, track 3 lies past the end of 2-2, and track 1 has no
    // range before it, which is tested first so that nothing ahead of the list is read.
    const auto after = std::upper_bound(settings.tracks.begin(), settings.tracks.end(), number,
                                        [](std::uint32_t n, TrackRange range) { return n < range.first; });
    return after != settings.tracks.begin() && number <= std::prev(after)->last;
}

// Kinds have to be resolved before this is called, or a track asked for only by its kind is left
// out.
std::vector<std::uint32_t> printed_tracks(const Settings& settings, const MusicDb& db)
{
    std::vector<std::uint32_t> tracks;
    for (std::uint32_t i = 0; i < db.music_db.size(); ++i) {
        // Selection counts tracks from 1 and the database from 0, hence the shift. A listed track
        // without notes is dropped without an error.
        if (track_selected(settings, i + 1) && !db.music_db[i].atoms.empty()) tracks.push_back(i);
    }
    return tracks;
}

} // namespace fretscribe
