#pragma once
// What a track's channels did besides their notes, kept as the track is read
// when a run asks for techniques: the pitch wheel's moves, the bend range the
// file sets, modulation and portamento. Eight bytes an event, in the order
// the track holds them, so that a track of a million wheel moves costs eight
// megabytes and no more.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace fretscribe {

// One event's tick and its value in one word: 48 bits of tick (later ticks
// are kept as the last one 48 bits hold) and 16 of value.
class TimedValue {
public:
    static constexpr std::uint64_t last_tick = (std::uint64_t{1} << 48) - 1;

    TimedValue() = default;
    TimedValue(std::uint64_t tick, std::uint16_t value) : packed_(std::min(tick, last_tick) << 16 | value) {}

    std::uint64_t tick() const { return packed_ >> 16; }
    std::uint16_t value() const { return static_cast<std::uint16_t>(packed_ & 0xFFFFU); }
    bool operator==(const TimedValue&) const = default;

private:
    std::uint64_t packed_ = 0;
};

// The pitch wheel's value at rest: 0 to 16383, 8192 its centre.
inline constexpr std::uint16_t wheel_centre = 8192;
// The bend range a channel has until the file sets one: two semitones, in cents.
inline constexpr std::uint16_t default_bend_range = 200;

// The controllers kept, by their numbers.
namespace controller {
inline constexpr std::int16_t modulation = 1;
inline constexpr std::int16_t portamento_time = 5;
inline constexpr std::int16_t data_entry = 6;
inline constexpr std::int16_t data_entry_fine = 38;
inline constexpr std::int16_t portamento_switch = 65;
inline constexpr std::int16_t portamento_control = 84;
inline constexpr std::int16_t parameter_fine = 98; // the non-registered ones
inline constexpr std::int16_t parameter = 99;
inline constexpr std::int16_t registered_fine = 100;
inline constexpr std::int16_t registered = 101;
} // namespace controller

// One channel of one track.
struct ChannelPerformance {
    std::int16_t channel = 1;                   // 1 to 16
    std::vector<TimedValue> wheel;              // 0 to 16383, from the low 7 bits of each of its bytes
    std::vector<TimedValue> bend_range;         // in cents, each time the file sets it
    std::vector<TimedValue> modulation;         // 0 to 127
    std::vector<TimedValue> portamento_time;    // 0 to 127
    std::vector<TimedValue> portamento_switch;  // on from 64
    std::vector<TimedValue> portamento_control; // the note the next one glides from
};

class TrackPerformance {
public:
    // The channel's record, made on its first event.
    ChannelPerformance& of(std::int16_t channel)
    {
        std::uint8_t& slot = slots_[index_of(channel)];
        if (slot == 0) {
            channels_.push_back({});
            channels_.back().channel = static_cast<std::int16_t>(index_of(channel) + 1);
            slot = static_cast<std::uint8_t>(channels_.size());
        }
        return channels_[slot - 1U];
    }
    // The channel's record, or none when it had no such event.
    const ChannelPerformance* find(std::int16_t channel) const
    {
        const std::uint8_t slot = slots_[index_of(channel)];
        return slot == 0 ? nullptr : &channels_[slot - 1U];
    }
    std::span<const ChannelPerformance> channels() const { return channels_; }
    bool empty() const { return channels_.empty(); }

private:
    static std::size_t index_of(std::int16_t channel) { return static_cast<std::size_t>((channel - 1) & 15); }

    std::array<std::uint8_t, 16> slots_{}; // by channel, its record's place from 1, or 0
    std::vector<ChannelPerformance> channels_;
};

} // namespace fretscribe
