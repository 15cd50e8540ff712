#include "tablature/track_printer.h"

#include "driver/error.h"
#include "tablature/fretboard.h"
#include "tablature/tabline.h"

namespace fretscribe {

namespace {

TAB_NODE& current_column(PrinterState& printer) { return printer.tab[static_cast<std::size_t>(printer.tab_pos)]; }

bool occupied(const TAB_NODE& column) { return column.info != 0; }

void insert_label(Program& g, std::int16_t label, char special, std::int16_t channel)
{
    insert_note(g.printer, g.settings, g.strings, current_column(g.printer), label, special, channel);
}

// Moves to the next column; a full line is printed and the next one begun.
// Returns false when that started a new line.
bool next_column(Program& g)
{
    PrinterState& printer = g.printer;
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    if (printer.tab_pos != g.settings.tab_line_count) [[likely]] return true;
    eject_line(g);
    init_line(printer, g.settings);
    return false;
}

void print_heading(Output& out, const track_node& track, std::int64_t ptrack)
{
    out.format<"Track %d:\n">(ptrack + 1);
    if (!track.track_name.empty()) out.format<"Name: %s.\n">(track.track_name);
    if (!track.copyright_notice.empty()) out.format<"Copyright Notice: %s.\n">(track.copyright_notice);
    if (!track.text_event.empty()) out.format<"Text: %s.\n">(track.text_event);
    if (!track.instrument_name.empty()) out.format<"Instrument: %s.\n">(track.instrument_name);
}

} // namespace

[[gnu::noinline]] void print_track(Program& g, std::int64_t ptrack)
{
    PrinterState& printer = g.printer;
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= g.db.music_db.size())
        end_error(g.console, "Invalid track.");
    const track_node& track = g.db.music_db[static_cast<std::size_t>(ptrack)];
    if (track.atoms.empty()) return;

    print_heading(*g.console.output_file, track, ptrack);
    init_line(printer, g.settings);
    printer.current_ticks = 0;
    insert_label(g, -5, ' ', -1);
    printer.tab_pos = 1;
    for (const stored_note note : track.atoms) add_line(g, note.note, note.channel, note.special, note.dt);
    next_column(g);
    insert_label(g, -6, ' ', -1);
    printer.tab_pos = static_cast<std::int16_t>(printer.tab_pos + 1);
    eject_line(g);
}

std::int16_t add_line(Program& g, std::int16_t note, std::int16_t channel, char special, std::uint32_t dt)
{
    PrinterState& printer = g.printer;
    Output& out = *g.console.output_file;
    const bool debug = g.settings.debug != 0;
    if (debug) {
        out.format<"Note = %d, DT = %ld.\n">(note, static_cast<std::int32_t>(dt));
        out.format<"current_ticks before: %ld.\n">(static_cast<std::int32_t>(printer.current_ticks));
    }

    const std::uint32_t bar_length = 4U * g.reader.division;
    const std::uint32_t ticks = printer.current_ticks + dt;
    if (bar_length != 0 && ticks >= bar_length) {
        // One bar column however many bars the gap spans; none before a track's first note.
        if (occupied(current_column(printer)) && next_column(g)) insert_label(g, -4, special, channel);
        printer.current_ticks = ticks % bar_length;
    } else {
        printer.current_ticks = ticks;
    }
    if (debug) out.format<"current_ticks after: %ld.\n">(static_cast<std::int32_t>(printer.current_ticks));

    // A note with no time before it joins the column of the notes before it: a chord.
    if (dt > 0 && occupied(current_column(printer))) next_column(g);
    insert_note(printer, g.settings, g.strings, current_column(printer), note, special, channel);
    return 1;
}

} // namespace fretscribe
