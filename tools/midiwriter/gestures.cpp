// The writer's gestures: a bend range, wheel curves, controllers and legato runs.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "midiwriter/midi_writer.h"

namespace midiwriter {

// Turns playing gestures into plain MIDI events, appended to the track through control,
// pitch_wheel, note_on and note_off. A gesture puts its `dt` on its first event and spaces the
// rest itself, so calls can be chained. wheel_value supplies numbers for the wheel methods: 8192
// is no bend, 100 cents of a 200 range give 12288, and 200 give 16384, clamped to 16383. A range
// of 0 or less gives 8192 instead of a division by zero.
int wheel_value(int cents, int range_cents)
{
    if (range_cents <= 0) return 8192;
    return std::clamp(8192 + cents * 8192 / range_cents, 0, 16383);
}

// The closing 127 and 127 deselect the parameter, so that a later controller 6 or 38 does not
// change the bend range.
Track& Track::bend_range(std::uint32_t dt, int channel, int semitones, int cents)
{
    return control(dt, channel, 101, 0)
        .control(0, channel, 100, 0)
        .control(0, channel, 6, semitones)
        .control(0, channel, 38, cents)
        .control(0, channel, 101, 127)
        .control(0, channel, 100, 127);
}

Track& Track::wheel_ramp(std::uint32_t dt, int channel, int from, int to, int steps, std::uint32_t every)
{
    for (int i = 0; i < steps; ++i) {
        // A single step goes straight to `to`, since `steps` - 1 would divide by zero. From 8192
        // to 16383 in 3 steps gives 8192, 12287 and 16383.
        const int value = steps == 1 ? to : from + (to - from) * i / (steps - 1);
        pitch_wheel(i == 0 ? dt : every, channel, value);
    }
    return *this;
}

Track& Track::wheel_wobble(std::uint32_t dt, int channel, int centre, int depth, int cycles, std::uint32_t period)
{
    // Integer division shortens uneven periods: 10 gives quarters of 2 and a cycle of 8 ticks.
    const std::uint32_t quarter = std::max<std::uint32_t>(period / 4, 1);
    pitch_wheel(dt, channel, centre);
    for (int i = 0; i < cycles; ++i) {
        pitch_wheel(quarter, channel, centre + depth);
        pitch_wheel(quarter, channel, centre);
        pitch_wheel(quarter, channel, centre - depth);
        pitch_wheel(quarter, channel, centre);
    }
    return *this;
}

Track& Track::modulation(std::uint32_t dt, int channel, int value) { return control(dt, channel, 1, value); }
Track& Track::portamento(std::uint32_t dt, int channel, bool on) { return control(dt, channel, 65, on ? 127 : 0); }
Track& Track::portamento_time(std::uint32_t dt, int channel, int value) { return control(dt, channel, 5, value); }
Track& Track::portamento_from(std::uint32_t dt, int channel, int note) { return control(dt, channel, 84, note); }

// Length 100 with overlap 10 gives steps of 90: notes on at 0 and 90, off at 100 and 190. Keep
// `overlap` at or below `length`, or later notes would start before the first.
Track& Track::legato(std::uint32_t dt, int channel, const std::vector<int>& notes, std::uint32_t length, int overlap,
                     int velocity, int velocity_step)
{
    struct Event {
        long long tick;
        bool on;
        std::size_t note;
    };
    // Note k starts at k steps and ends `length` later; at one tick a note
    // off comes before the next note on.
    const long long step = static_cast<long long>(length) - overlap;
    std::vector<Event> events;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const long long start = step * static_cast<long long>(k);
        events.push_back({start, true, k});
        events.push_back({start + static_cast<long long>(length), false, k});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);
    });
    long long now = 0;
    std::uint32_t wait = dt;
    for (const Event& e : events) {
        wait += static_cast<std::uint32_t>(e.tick - now);
        now = e.tick;
        // The velocity stops at 1, because a note on with velocity 0 counts as a note off.
        const int soft = std::max(velocity - velocity_step * static_cast<int>(e.note), 1);
        if (e.on) {
            note_on(wait, channel, notes[e.note], soft);
        } else {
            note_off(wait, channel, notes[e.note]);
        }
        wait = 0;
    }
    return *this;
}

} // namespace midiwriter
