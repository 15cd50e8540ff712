#pragma once
// What goes into a printed column: a note, placed by the classic fingering's
// hand, or a label.
#include <cstdint>

#include "base/settings.h"
#include "fingering/nearest_hand.h"
#include "fingering/tunings.h"
#include "tablature/printer_state.h"

namespace fretscribe {

// Places one note into the column tn with the hand (place_nearest), with its
// mark, and its channel when it found a string and fret. Returns 1 when it
// did, 0 otherwise. The settings and strings must be the same for every call
// on one hand: the placements it works out are kept.
std::int16_t insert_note(NearestHand& hand, const Settings& settings, const StringVectors& strings, TAB_NODE& tn,
                         std::int16_t note, char special, std::int16_t channel);

// Labels the column tn (a bar line or a margin), with a mark; its frets and
// channel stay.
inline void insert_label(TAB_NODE& tn, std::int16_t label, char special)
{
    tn.special = static_cast<std::int16_t>(static_cast<signed char>(special));
    tn.info = label;
}

} // namespace fretscribe
