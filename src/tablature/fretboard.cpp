#include "tablature/fretboard.h"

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

void place(PrinterState& printer, TAB_NODE& tn, std::size_t string, std::int32_t fret, std::int16_t channel)
{
    tn.frets[string] = static_cast<std::int16_t>(fret);
    tn.channel = channel;
    printer.last_string = static_cast<std::int16_t>(string);
    printer.last_fret = static_cast<std::int16_t>(fret);
}

} // namespace

std::int16_t insert_note(PrinterState& printer, const Settings& settings, const StringVectors& strings,
                         TAB_NODE& tn, std::int16_t note, char special, std::int16_t channel)
{
    tn.special = static_cast<std::int16_t>(static_cast<signed char>(special));
    if (note < 0) {
        tn.info = note;
        return 0;
    }
    const auto& note_vect = strings.note_vect;
    // Wide arithmetic, so that folding ends whatever the strings were tuned to.
    std::int32_t pitch = note;
    if (settings.fit_fret) {
        while (pitch < note_vect[5]) pitch += 12;
        while (pitch > note_vect[0] + 15) pitch -= 12;
    } else if (pitch < note_vect[5]) {
        tn.info = -2;
        return 0;
    }

    // An open string wins over every fretted position.
    for (std::size_t i = 0; i < note_vect.size(); ++i) {
        if (note_vect[i] == pitch) {
            place(printer, tn, i, 0, channel);
            tn.info = -1;
            return 1;
        }
    }

    // The nearest fret to the hand; on equal distance the higher-pitched string.
    std::size_t best_string = note_vect.size();
    std::int32_t best_fret = 0;
    std::int32_t best_distance = reach + 1;
    for (std::size_t st = 0; st < note_vect.size(); ++st) {
        const std::int32_t fret = pitch - note_vect[st];
        if (fret < 0 || fret > highest_fret) continue;
        const std::int32_t distance = hand_distance(printer.last_fret, fret);
        if (distance < best_distance) {
            best_distance = distance;
            best_string = st;
            best_fret = fret;
        }
    }
    if (best_string == note_vect.size()) {
        tn.info = -3;
        return 0;
    }
    place(printer, tn, best_string, best_fret, channel);
    if (tn.info == 0) tn.info = -1; // an earlier failure mark in the column stays
    return 1;
}

} // namespace fretscribe
