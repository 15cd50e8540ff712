#include "tablature/fretboard.h"

#include <algorithm>

namespace fretscribe {

namespace {

constexpr std::int32_t reach = 19; // the farthest a placement may lie from the hand

// How far the hand moves to fret f: a fret k below the hand costs k, the hand's
// own fret costs 1 and a fret k above it costs k + 1, as the widening search
// around the hand reaches one fret further down than up.
std::int32_t hand_distance(std::int32_t last_fret, std::int32_t f)
{
    return f < last_fret ? last_fret - f : f - last_fret + 1;
}

Placement placed(std::size_t string, std::int32_t fret)
{
    return {static_cast<std::int8_t>(string), static_cast<std::int8_t>(fret)};
}

// The placement from the printer's table, worked out there the first time it
// is asked for.
Placement planned_placement(PlacementTable& table, std::int16_t note, std::int16_t hand_fret,
                            const Settings& settings, const StringVectors& strings)
{
    if (static_cast<std::size_t>(note) >= table.by_note.size() || hand_fret < 0 || hand_fret > highest_fret)
        [[unlikely]] {
        return choose_placement(note, hand_fret, settings, strings);
    }
    Placement& entry = table.by_note[static_cast<std::size_t>(note)][static_cast<std::size_t>(hand_fret)];
    if (entry.string == Placement::not_planned) [[unlikely]]
        entry = choose_placement(note, hand_fret, settings, strings);
    return entry;
}

} // namespace

// Kept out of line: insert_note, which a run calls for every note, calls it
// only for a placement its table does not hold yet.
[[gnu::noinline]] Placement choose_placement(std::int32_t note, std::int32_t hand_fret, const Settings& settings,
                                             const StringVectors& strings)
{
    const auto& note_vect = strings.note_vect;
    // Wide arithmetic, so that folding ends whatever the strings were tuned to.
    std::int32_t pitch = note;
    if (settings.fit_fret) {
        while (pitch < note_vect[5]) pitch += 12;
        while (pitch > note_vect[0] + 15) pitch -= 12;
    } else if (pitch < note_vect[5]) {
        return {column_label::below_lowest_string, 0};
    }

    // An open string wins over every fretted position.
    for (std::size_t i = 0; i < note_vect.size(); ++i) {
        if (note_vect[i] == pitch) return placed(i, 0);
    }

    // The nearest fret to the hand; on equal distance the higher-pitched string.
    Placement best{column_label::out_of_reach, 0};
    std::int32_t best_distance = reach + 1;
    for (std::size_t st = 0; st < note_vect.size(); ++st) {
        const std::int32_t fret = pitch - note_vect[st];
        if (fret < 0 || fret > highest_fret) continue;
        const std::int32_t distance = hand_distance(hand_fret, fret);
        if (distance < best_distance) {
            best_distance = distance;
            best = placed(st, fret);
        }
    }
    return best;
}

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
