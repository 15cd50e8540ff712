/*
 * Appends pitch wheel positions and controller values, each stamped with the reader's
 * document_time, to per-channel lists in the current track, in the order they are read. The bend
 * range takes several control changes to arrive, so reader.parameters remembers each channel's
 * chosen parameter between calls. start_track_performance has to run before a track's events, or a
 * choice made in the previous track would still steer data entry.
 */
#include "midi/performance_events.h"

#include <cstddef>

namespace fretscribe {

namespace {

// A missing byte arrives as -1 and becomes 127 here.
std::uint16_t data_bits(std::int16_t byte) { return static_cast<std::uint16_t>(byte & 0x7F); }

ChannelPerformance& channel_of(MusicDb& db, std::int16_t channel)
{
    return db.current_track->performance.of(channel);
}

// The bend range the channel's track set last, or the one it starts with.
std::uint16_t range_now(const ChannelPerformance& channel)
{
    return channel.bend_range.empty() ? default_bend_range : channel.bend_range.back().value();
}

// Data entry on the registered parameter 0, the bend range: the coarse
// controller gives its semitones, the fine one its cents.
void enter_bend_range(const ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t number,
                      std::uint16_t value)
{
    ChannelPerformance& kept = channel_of(db, channel);
    const std::uint16_t now = range_now(kept);
    // The half not sent keeps its value: from 200, a fine value of 50 gives 250, and a coarse 12
    // after that gives 1250.
    const std::uint16_t semitones = number == controller::data_entry ? value : static_cast<std::uint16_t>(now / 100);
    const std::uint16_t cents = number == controller::data_entry ? static_cast<std::uint16_t>(now % 100) : value;
    kept.bend_range.emplace_back(reader.document_time, static_cast<std::uint16_t>(semitones * 100 + cents));
}

} // namespace

void start_track_performance(ReaderState& reader) { reader.parameters.fill({}); }

void wheel_moved(const ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t low, std::int16_t high)
{
    // Fourteen bits, high byte first: high 64 and low 0 give 8192.
    const auto value = static_cast<std::uint16_t>(data_bits(high) << 7 | data_bits(low));
    channel_of(db, channel).wheel.emplace_back(reader.document_time, value);
}

void control_changed(ReaderState& reader, MusicDb& db, std::int16_t channel, std::int16_t number, std::int16_t value)
{
    const std::uint16_t data = data_bits(value);
    // Channels 1 to 16 become 0 to 15; the mask keeps the index inside the array.
    ReaderState::Parameter& parameter = reader.parameters[static_cast<std::size_t>((channel - 1) & 15)];
    switch (number) {
    case controller::modulation: channel_of(db, channel).modulation.emplace_back(reader.document_time, data); return;
    case controller::portamento_time:
        channel_of(db, channel).portamento_time.emplace_back(reader.document_time, data);
        return;
    case controller::portamento_switch:
        channel_of(db, channel).portamento_switch.emplace_back(reader.document_time, data);
        return;
    case controller::portamento_control:
        channel_of(db, channel).portamento_control.emplace_back(reader.document_time, data);
        return;
    case controller::registered: parameter.coarse = static_cast<std::uint8_t>(data); return;
    case controller::registered_fine: parameter.fine = static_cast<std::uint8_t>(data); return;
    // Data entry goes to a non-registered parameter from now on.
    case controller::parameter:
    case controller::parameter_fine: parameter = {}; return;
    case controller::data_entry:
    case controller::data_entry_fine:
        // Both halves must have been set to 0; each starts at 127, so one alone selects nothing.
        if (parameter.coarse == 0 && parameter.fine == 0) enter_bend_range(reader, db, channel, number, data);
        return;
    default: return;
    }
}

} // namespace fretscribe
