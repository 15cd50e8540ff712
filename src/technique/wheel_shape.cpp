/*
 * Walks the wheel moves that fall within one note and reduces them to a WheelShape in a single
 * pass. read_wheel keeps the plain extremes and the end itself, and feeds each move to a
 * TurnFinder, which writes turns, swings and centres into the same record. The moves must be in
 * tick order, and finish comes last because it reads the final end.
 */
#include "technique/wheel_shape.h"

#include <algorithm>
#include <cstdlib>

#include "technique/timed_cursor.h"

namespace fretscribe {

namespace {

// Follows the wheel's direction: a move back by the least swing from the
// farthest point reached is a turn there.
class TurnFinder {
public:
    TurnFinder(int start, int least_swing) : extreme_(start), least_swing_(least_swing) {}

    void move(WheelShape& shape, int cents, std::uint64_t tick)
    {
        // Until the wheel is a full swing from its start there is no direction, and extreme_ stays
        // at the start, so slow drift still adds up.
        if (direction_ == 0) {
            if (std::abs(cents - extreme_) >= least_swing_) {
                direction_ = cents > extreme_ ? 1 : -1;
                extreme_ = cents;
                extreme_at_ = tick;
            }
        } else if ((cents - extreme_) * direction_ > 0) {
            extreme_ = cents;
            extreme_at_ = tick;
        } else if ((extreme_ - cents) * direction_ >= least_swing_) {
            // Must run before extreme_ is overwritten, as the turn lies at the old extreme. With a
            // least swing of 10, moves 0, 30, 25, 20 turn at 30 only on reaching 20.
            turn(shape);
            direction_ = -direction_;
            extreme_ = cents;
            extreme_at_ = tick;
        }
    }

    // The wheel's end is the centre's too when it left the wobble after its last turn.
    void finish(WheelShape& shape) const
    {
        // After a single turn widest_swing is still 0, so the wheel's end is taken.
        if (shape.turns == 0 || std::abs(shape.end - last_turn_) > shape.widest_swing) shape.centre_end = shape.end;
    }

private:
    void turn(WheelShape& shape)
    {
        if (shape.turns > 0) {
            shape.widest_swing = std::max(shape.widest_swing, std::abs(extreme_ - last_turn_));
            const int centre = (extreme_ + last_turn_) / 2;
            // The second turn gives the first centre, which replaces the starting value even when
            // lower.
            if (shape.turns == 1 || centre > shape.centre_peak) {
                shape.centre_peak = centre;
                shape.centre_peak_at = extreme_at_;
            }
            shape.centre_end = centre;
        }
        last_turn_ = extreme_;
        ++shape.turns;
    }

    int direction_ = 0; // 1 rising, -1 falling, 0 not yet moved by a swing
    int extreme_;
    std::uint64_t extreme_at_ = 0;
    int last_turn_ = 0;
    int least_swing_;
};

} // namespace

WheelShape read_wheel(std::span<const TimedValue> moves, std::size_t next, std::uint64_t from, std::uint64_t to,
                      int range, int least_swing)
{
    WheelShape shape;
    shape.start = wheel_cents(value_before(moves, next, wheel_centre), range);
    shape.peak = shape.low = shape.end = shape.centre_peak = shape.centre_end = shape.start;
    shape.peak_at = shape.end_at = shape.centre_peak_at = from;
    // A least swing of 0 would count a repeated value as a turn.
    TurnFinder turns(shape.start, std::max(least_swing, 1));
    for (std::size_t i = next; i < moves.size() && moves[i].tick() < to; ++i) {
        const int cents = wheel_cents(moves[i].value(), range);
        const std::uint64_t tick = moves[i].tick();
        if (cents > shape.peak) {
            shape.peak = cents;
            shape.peak_at = tick;
        }
        shape.low = std::min(shape.low, cents);
        // Compared before end is updated, so a repeated value leaves end_at alone.
        if (cents != shape.end) shape.end_at = tick;
        shape.end = cents;
        turns.move(shape, cents, tick);
    }
    turns.finish(shape);
    return shape;
}

} // namespace fretscribe
