/*
 * Marks a column and has the hand place a note in it.
 */
#include "tablature/fretboard.h"

namespace fretscribe {

std::int16_t insert_note(NearestHand& hand, const Settings& settings, const StringVectors& strings, TAB_NODE& tn,
                         std::int16_t note, char special, std::int16_t channel)
{
    // By way of signed char, byte 0xE9 gives -23 even where plain char is unsigned.
    tn.special = static_cast<std::int16_t>(static_cast<signed char>(special));
    if (!place_nearest(hand, tn, note, settings, strings)) return 0;
    tn.channel = channel;
    return 1;
}

} // namespace fretscribe
