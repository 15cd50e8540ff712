/*
 * Places a track, finds its techniques from that placement, and leaves their column marks in the
 * caller's printer state for the duration of the print call.
 */
#include "driver/text_techniques.h"

#include <vector>

#include "tablature/track_printer.h"
#include "technique/placed_notes.h"
#include "technique/technique_marks.h"
#include "technique/technique_rule.h"

namespace fretscribe {

void print_track_with_techniques(PrinterState& printer, TrackFingering& fingering, const MusicDb& db,
                                 const FileBendRanges& bend_ranges, const Settings& settings,
                                 const StringVectors& strings, Console& console, std::uint32_t division,
                                 std::int64_t ptrack, const TrackHeading& heading)
{
    // A track the file lacks ends the run as print_track ends it.
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= db.music_db.size() ||
        db.music_db[static_cast<std::size_t>(ptrack)].atoms.empty()) {
        // An empty track also leaves here, so the placing and searching below have at least one
        // note.
        print_track(printer, fingering, db, settings, strings, console, division, ptrack, heading);
        return;
    }
    const track_node& track = db.music_db[static_cast<std::size_t>(ptrack)];
    fingering.place_track(track, strings, printer.track_placement);
    {
        // The notes and findings end with this block; the marks built from them stay in the
        // printer.
        const std::vector<TechniqueNote> notes = technique_notes(track, printer.track_placement);
        const TrackTechniques found = find_techniques(notes, performance_of(track, bend_ranges));
        printer.techniques = {column_marks(notes, found), 0};
    }
    if (fingering.line_hand(strings) != nullptr) {
        print_track(printer, fingering, db, settings, strings, console, division, ptrack, heading);
    } else {
        // With no line hand, the placement the techniques were found on is printed directly, not
        // worked out again.
        print_placed_track(printer, track, printer.track_placement, settings, strings, console, division, ptrack,
                           heading);
    }
    // The printer outlives this call, so marks left in it would still be set when the next track
    // is printed.
    printer.techniques = {};
}

} // namespace fretscribe
