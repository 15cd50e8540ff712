/*
 * Prints a stored track as tablature in one of two ways. print_track fetches the track and asks
 * the fingering for a line hand: given one, add_line has that hand finger each note as it is laid
 * out; otherwise the whole track is placed first and print_placed_track reads the finished
 * placement. Both ways pass lay_out_track a callback that walks the track's notes in order, and
 * give lay_out_note an action that fills the current column. The position in the line is carried
 * from note to note by printer.cursor.
 */
#include "tablature/track_printer.h"

#include <array>
#include <charconv>
#include <string_view>

#include "base/error.h"
#include "fingering/tab_lines.h"
#include "tablature/column_layout.h"
#include "tablature/fretboard.h"

namespace fretscribe {

namespace layout {

// An empty text or an unset option leaves its line out. The track index counts from 0 but is shown
// from 1, so index 0 prints as track 1.
void print_heading(Output& out, const track_node& track, std::int64_t ptrack, const TrackHeading& heading,
                   std::optional<std::int16_t> capo)
{
    out.format<"Track %d:\n">(ptrack + 1);
    if (!track.track_name.empty()) out.format<"Name: %s.\n">(track.track_name);
    if (!track.copyright_notice.empty()) out.format<"Copyright Notice: %s.\n">(track.copyright_notice);
    if (!track.text_event.empty()) out.format<"Text: %s.\n">(track.text_event);
    if (!track.instrument_name.empty()) out.format<"Instrument: %s.\n">(track.instrument_name);
    // The number brings its own minus sign, so only a value above 0 needs a sign added: 12 prints
    // as +12, -12 as -12 and 0 as 0.
    if (const auto octave = heading.octave) out.format<"Octave: %s%d.\n">(*octave > 0 ? "+" : "", *octave);
    if (!heading.tuning.empty()) out.format<"Tuning: %s.\n">(heading.tuning);
    if (capo) out.format<"Capo: %d.\n">(*capo);
}

// The result refers into db, which has to outlive its use. An index equal to the number of tracks
// is already out of range, and the indexing counts on end_error not returning.
const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack)
{
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= db.music_db.size()) end_error(console, "Invalid track.");
    return db.music_db[static_cast<std::size_t>(ptrack)];
}

} // namespace layout

namespace {

// The view points into the caller's array, so the array must outlive it and two numbers in use at
// once need two arrays. The largest 64-bit value has 20 digits, so 24 characters hold any value.
std::string_view decimal(std::array<char, 24>& text, std::uint64_t value)
{
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), static_cast<std::size_t>(end - text.data())};
}

// The label of a column a whole-track fingering placed. The playable one
// plays a column or none of it, and gives each note of a column it cannot
// play one reason; the string channels' can show some notes of a column.
std::int16_t column_label_of(NotShown why_not)
{
    switch (why_not) {
    case NotShown::below_lowest_string: return column_label::below_lowest_string;
    case NotShown::out_of_reach:
    case NotShown::channel_no_string:
    case NotShown::not_on_its_string: return column_label::out_of_reach;
    // A shown note lands here, as does any reason not listed above.
    default: return column_label::played;
    }
}

// The classic fingering's way: each note placed as the line is laid out.
[[gnu::noinline]] void print_by_lines(PrinterState& printer, NearestHand& hand, const track_node& track,
                                      const Settings& settings, const StringVectors& strings, Console& console,
                                      std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading)
{
    layout::HandLines lines{{printer, settings, strings, console}, hand};
    layout::lay_out_track(printer, track, settings, console, ptrack, heading, lines, [&] {
        for (const stored_note note : track.atoms)
            add_line(printer, hand, settings, strings, console, division, note.note, note.channel, note.special,
                     note.dt);
    });
}

} // namespace

void print_track(PrinterState& printer, TrackFingering& fingering, const MusicDb& db, const Settings& settings,
                 const StringVectors& strings, Console& console, std::uint32_t division, std::int64_t ptrack,
                 const TrackHeading& heading)
{
    const track_node& track = layout::stored_track(db, console, ptrack);
    // Returns before anything is fingered or laid out, so a track without notes gets no heading
    // either.
    if (track.atoms.empty()) return;
    if (NearestHand* const hand = fingering.line_hand(strings)) {
        print_by_lines(printer, *hand, track, settings, strings, console, division, ptrack, heading);
        return;
    }
    // The placement is kept in the printer and printed by reference, so it must stay unchanged
    // until the printing returns.
    fingering.place_track(track, strings, printer.track_placement);
    print_placed_track(printer, track, printer.track_placement, settings, strings, console, division, ptrack,
                       heading);
}

void print_placed_track(PrinterState& printer, const track_node& track, const TrackPlacement& placement,
                        const Settings& settings, const StringVectors& strings, Console& console,
                        std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading)
{
    layout::PrintedLines lines{printer, settings, strings, console};
    layout::lay_out_track(printer, track, settings, console, ptrack, heading, lines, [&] {
        // Steps once for each note of the track, so the placement must hold an entry for each of
        // them, in the track's order.
        const NotePlacement* placed = placement.notes.data();
        for (const stored_note note : track.atoms) {
            const NotePlacement where = *placed++;
            const std::int16_t label = column_label_of(where.why_not);
            tab_lines::lay_out_note(printer.cursor, settings, lines, division, note.note, note.special, note.dt, [&] {
                // Looked up inside the action, so that it is the column current when lay_out_note
                // runs it, not the one current before the call.
                TAB_NODE& tn = layout::current_column(printer);
                // Plain char is unsigned on some platforms; going through signed char makes a byte
                // of 0xFF read as -1 on all of them.
                tn.special = static_cast<std::int16_t>(static_cast<signed char>(note.special));
                // A note not shown leaves the notes its column shows.
                if (label != column_label::played && tn.info == column_label::played) return;
                // A played note writes over a reason left by an earlier note of the column;
                // between two reasons, the later one stands.
                tn.info = label;
                // Without a string there is no fret to write, and a negative string would turn
                // into a huge index in the cast below.
                if (where.string < 0) return;
                tn.frets[static_cast<std::size_t>(where.string)] = where.fret;
                tn.channel = note.channel;
            });
        }
    });
    if (placement.not_shown > 0) {
        std::array<char, 24> left_out{};
        std::array<char, 24> all{};
        console.output_file->format<"Notes not shown: %s of %s.\n">(decimal(left_out, placement.not_shown),
                                                                    decimal(all, track.atoms.size()));
    }
}

std::int16_t add_line(PrinterState& printer, NearestHand& hand, const Settings& settings,
                      const StringVectors& strings, Console& console, std::uint32_t division, std::int16_t note,
                      std::int16_t channel, char special, std::uint32_t dt)
{
    // Nothing is kept here between calls: the position lives in printer.cursor and the fingering
    // in hand, so a track's notes must be passed in order, each with the ticks since the one
    // before.
    layout::HandLines lines{{printer, settings, strings, console}, hand};
    tab_lines::lay_out_note(printer.cursor, settings, lines, division, note, special, dt, [&] {
        insert_note(hand, settings, strings, layout::current_column(printer), note, special, channel);
    });
    return 1;
}

} // namespace fretscribe
