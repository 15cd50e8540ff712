#pragma once
// A place in a list of timed values that follows ticks as they grow: asked
// in order of tick, it steps forward, so that a track's queries cost the
// list's length in all; asked for an earlier tick, it searches.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "music/performance.h"

namespace fretscribe {

class TimedCursor {
public:
    // The place of the first value after `tick`.
    std::size_t after(std::span<const TimedValue> values, std::uint64_t tick)
    {
        if (next_ > values.size() || (next_ > 0 && values[next_ - 1].tick() > tick)) {
            next_ = static_cast<std::size_t>(
                std::upper_bound(values.begin(), values.end(), tick,
                                 [](std::uint64_t t, const TimedValue& value) { return t < value.tick(); }) -
                values.begin());
        }
        while (next_ < values.size() && values[next_].tick() <= tick) ++next_;
        return next_;
    }

private:
    std::size_t next_ = 0;
};

// The value in force before place `next`, or `otherwise` when none came before it.
inline std::uint16_t value_before(std::span<const TimedValue> values, std::size_t next, std::uint16_t otherwise)
{
    return next == 0 ? otherwise : values[next - 1].value();
}

} // namespace fretscribe
