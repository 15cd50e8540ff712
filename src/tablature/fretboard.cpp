#include "tablature/fretboard.h"

namespace fretscribe {

std::int16_t insert_note(PrinterState& printer, const Settings& settings, const StringVectors& strings, TAB_NODE& tn,
                         std::int16_t note, char special, std::int16_t channel)
{
    tn.special = static_cast<std::int16_t>(static_cast<signed char>(special));
    if (note < 0) {
        tn.info = note;
        return 0;
    }
    const Placement where = planned_placement(printer.placements, note, printer.last_fret, settings, strings);
    if (where.string < 0) {
        tn.info = where.string;
        return 0;
    }
    tn.frets[static_cast<std::size_t>(where.string)] = where.fret;
    tn.channel = channel;
    printer.last_string = where.string;
    printer.last_fret = where.fret;
    // An open string marks the column played whatever it held; a fretted note
    // leaves an earlier failure mark in place.
    if (where.fret == 0 || tn.info == column_label::empty) tn.info = column_label::played;
    return 1;
}

} // namespace fretscribe
