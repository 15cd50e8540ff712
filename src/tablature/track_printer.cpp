#include "tablature/track_printer.h"

#include "driver/error.h"
#include "tablature/column_layout.h"
#include "tablature/fretboard.h"

namespace fretscribe {

namespace layout {

void print_heading(Output& out, const track_node& track, std::int64_t ptrack)
{
    out.format<"Track %d:\n">(ptrack + 1);
    if (!track.track_name.empty()) out.format<"Name: %s.\n">(track.track_name);
    if (!track.copyright_notice.empty()) out.format<"Copyright Notice: %s.\n">(track.copyright_notice);
    if (!track.text_event.empty()) out.format<"Text: %s.\n">(track.text_event);
    if (!track.instrument_name.empty()) out.format<"Instrument: %s.\n">(track.instrument_name);
}

const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack)
{
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= db.music_db.size()) end_error(console, "Invalid track.");
    return db.music_db[static_cast<std::size_t>(ptrack)];
}

} // namespace layout

[[gnu::noinline]] void print_track(PrinterState& printer, const MusicDb& db, const Settings& settings,
                                   const StringVectors& strings, Console& console, std::uint32_t division,
                                   std::int64_t ptrack)
{
    const track_node& track = layout::stored_track(db, console, ptrack);
    if (track.atoms.empty()) return;
    layout::lay_out_track(printer, track, settings, strings, console, ptrack, [&] {
        for (const stored_note note : track.atoms)
            add_line(printer, settings, strings, console, division, note.note, note.channel, note.special, note.dt);
    });
}

void place_track(PrinterState& printer, const MusicDb& db, const Settings& settings, const StringVectors& strings,
                 Console& console, std::uint32_t division, std::int64_t ptrack,
                 std::vector<NotePlacement>& placements)
{
    PlacementRecorder recorder(placements);
    const track_node& track = layout::stored_track(db, console, ptrack);
    if (track.atoms.empty()) return;
    layout::lay_out_track(printer, track, settings, strings, console, ptrack, [&] {
        for (const stored_note note : track.atoms) {
            recorder.next_note(note.dt);
            layout::lay_out_note(
                printer, settings, strings, console, division, note.note, note.channel, note.special, note.dt,
                [&](TAB_NODE& column) {
                    if (insert_note(printer, settings, strings, column, note.note, note.special, note.channel) != 0) {
                        recorder.placed(column, printer.last_string, printer.last_fret, NotShown::shown);
                    } else {
                        recorder.placed(column, -1, -1, failure_of(column.info));
                    }
                });
        }
    });
    recorder.finish();
}

std::int16_t add_line(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console,
                      std::uint32_t division, std::int16_t note, std::int16_t channel, char special, std::uint32_t dt)
{
    layout::lay_out_note(
        printer, settings, strings, console, division, note, channel, special, dt,
        [&](TAB_NODE& column) { insert_note(printer, settings, strings, column, note, special, channel); });
    return 1;
}

} // namespace fretscribe
