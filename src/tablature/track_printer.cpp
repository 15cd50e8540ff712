#include "tablature/track_printer.h"

#include <array>
#include <charconv>
#include <string_view>

#include "base/error.h"
#include "fingering/playable.h"
#include "fingering/string_channels.h"
#include "tablature/column_layout.h"
#include "tablature/fretboard.h"

namespace fretscribe {

namespace layout {

void print_heading(Output& out, const track_node& track, std::int64_t ptrack, const TrackHeading& heading,
                   std::optional<std::int16_t> capo)
{
    out.format<"Track %d:\n">(ptrack + 1);
    if (!track.track_name.empty()) out.format<"Name: %s.\n">(track.track_name);
    if (!track.copyright_notice.empty()) out.format<"Copyright Notice: %s.\n">(track.copyright_notice);
    if (!track.text_event.empty()) out.format<"Text: %s.\n">(track.text_event);
    if (!track.instrument_name.empty()) out.format<"Instrument: %s.\n">(track.instrument_name);
    if (const auto octave = heading.octave) out.format<"Octave: %s%d.\n">(*octave > 0 ? "+" : "", *octave);
    if (!heading.tuning.empty()) out.format<"Tuning: %s.\n">(heading.tuning);
    if (capo) out.format<"Capo: %d.\n">(*capo);
}

const track_node& stored_track(const MusicDb& db, Console& console, std::int64_t ptrack)
{
    if (ptrack < 0 || static_cast<std::uint64_t>(ptrack) >= db.music_db.size()) end_error(console, "Invalid track.");
    return db.music_db[static_cast<std::size_t>(ptrack)];
}

} // namespace layout

[[gnu::noinline]] void print_track(PrinterState& printer, const MusicDb& db, const Settings& settings,
                                   const StringVectors& strings, Console& console, std::uint32_t division,
                                   std::int64_t ptrack, const TrackHeading& heading)
{
    const track_node& track = layout::stored_track(db, console, ptrack);
    if (track.atoms.empty()) return;
    layout::lay_out_track(printer, track, settings, strings, console, ptrack, heading, [&] {
        for (const stored_note note : track.atoms)
            add_line(printer, settings, strings, console, division, note.note, note.channel, note.special, note.dt);
    });
}

namespace {

// Told each note's placement as insert_note makes it, with its column; a
// column's notes are settled once the next column starts, when what the
// column shows is final. The column is looked at where it stands in the
// line, so the last one must be settled before the line ends.
class ColumnSettler {
public:
    explicit ColumnSettler(TrackPlacement& placement) : notes_(placement.notes), not_shown_(placement.not_shown) {}

    void placed(const TAB_NODE& column, std::int16_t string, std::int16_t fret)
    {
        notes_.push_back({static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret), NotShown::shown});
        column_ = &column;
    }

    void failed(const TAB_NODE& column)
    {
        const NotShown why =
            column.info == column_label::below_lowest_string ? NotShown::below_lowest_string : NotShown::out_of_reach;
        notes_.push_back({-1, -1, why});
        column_ = &column;
    }

    void settle()
    {
        // A column's first note goes into a blank column (lay_out_note moves
        // on from an occupied one), so a column of one note shows what
        // insert_note made of it, and holds no unison.
        if (notes_.size() - column_start_ == 1) {
            not_shown_ += notes_.back().why_not != NotShown::shown;
        } else {
            settle_chord();
        }
        column_start_ = notes_.size();
    }

private:
    void settle_chord()
    {
        for (std::size_t i = column_start_; i < notes_.size(); ++i) {
            NotePlacement& placed = notes_[i];
            if (placed.why_not == NotShown::shown) {
                if (column_->info != column_label::played) {
                    placed.why_not = NotShown::column_marked;
                } else if (column_->frets[static_cast<std::size_t>(placed.string)] != placed.fret) {
                    placed.why_not = NotShown::string_taken;
                }
                if (placed.why_not != NotShown::shown) placed.string = placed.fret = -1;
            }
            // Unisons, marked below, are not counted: what they sound is shown.
            not_shown_ += placed.why_not != NotShown::shown;
        }
        mark_unisons(std::span(notes_).subspan(column_start_));
    }

    std::vector<NotePlacement>& notes_;
    std::uint64_t& not_shown_;
    std::size_t column_start_ = 0;
    const TAB_NODE* column_ = nullptr; // of the notes not settled yet
};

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
    default: return column_label::played;
    }
}

} // namespace

void print_placed_track(PrinterState& printer, const track_node& track, const TrackPlacement& placement,
                        const Settings& settings, const StringVectors& strings, Console& console,
                        std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading)
{
    layout::lay_out_track(printer, track, settings, strings, console, ptrack, heading, [&] {
        const NotePlacement* placed = placement.notes.data();
        for (const stored_note note : track.atoms) {
            const NotePlacement where = *placed++;
            const std::int16_t label = column_label_of(where.why_not);
            layout::lay_out_note(printer, settings, strings, layout::PrintedLines{strings, console}, division,
                                 note.note, note.channel, note.special, note.dt, [&](TAB_NODE& tn) {
                                     tn.special = static_cast<std::int16_t>(static_cast<signed char>(note.special));
                                     // A note not shown leaves the notes its column shows.
                                     if (label != column_label::played && tn.info == column_label::played) return;
                                     tn.info = label;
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

void print_track_playable(PrinterState& printer, PlayableState& playable, const MusicDb& db, const Settings& settings,
                          const StringVectors& strings, const HandWeights& weights, Console& console,
                          std::uint32_t division, std::int64_t ptrack, const TrackHeading& heading)
{
    const track_node& track = layout::stored_track(db, console, ptrack);
    if (track.atoms.empty()) return;
    place_track_playable(playable, settings, strings, track.atoms, printer.track_placement, weights);
    print_placed_track(printer, track, printer.track_placement, settings, strings, console, division, ptrack,
                       heading);
}

void print_track_on_channels(PrinterState& printer, const MusicDb& db, const Settings& settings,
                             const StringVectors& strings, Console& console, std::uint32_t division,
                             std::int64_t ptrack, const TrackHeading& heading)
{
    const track_node& track = layout::stored_track(db, console, ptrack);
    if (track.atoms.empty()) return;
    place_track_on_channels(settings, strings, track.atoms, printer.track_placement);
    print_placed_track(printer, track, printer.track_placement, settings, strings, console, division, ptrack,
                       heading);
}

std::int16_t add_line(PrinterState& printer, const Settings& settings, const StringVectors& strings, Console& console,
                      std::uint32_t division, std::int16_t note, std::int16_t channel, char special, std::uint32_t dt)
{
    layout::lay_out_note(
        printer, settings, strings, layout::PrintedLines{strings, console}, division, note, channel, special, dt,
        [&](TAB_NODE& column) { insert_note(printer, settings, strings, column, note, special, channel); });
    return 1;
}

void place_track(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                 std::uint32_t division, const NoteStore& notes, TrackPlacement& placement)
{
    placement.notes.clear();
    placement.not_shown = 0;
    if (notes.empty()) return;
    placement.notes.reserve(notes.size());
    ColumnSettler settler(placement);
    layout::lay_out_columns(printer, settings, strings, layout::UnprintedLines{}, [&] {
        for (const stored_note note : notes) {
            if (note.dt != 0) settler.settle();
            layout::lay_out_note(
                printer, settings, strings, layout::UnprintedLines{}, division, note.note, note.channel, note.special,
                note.dt, [&](TAB_NODE& column) {
                    if (insert_note(printer, settings, strings, column, note.note, note.special, note.channel) != 0) {
                        settler.placed(column, printer.last_string, printer.last_fret);
                    } else {
                        settler.failed(column);
                    }
                });
        }
        settler.settle();
    });
}

} // namespace fretscribe
