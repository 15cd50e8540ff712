#pragma once
// The fixed codes of a track's events.

#include <cstdint>

namespace fretscribe {

// Data bytes are 0x00 to 0x7F; a status byte has its top bit set.
inline constexpr std::int16_t highest_data_byte = 0x7F;

// The low nibble of a channel event's status byte: its channel, from 0.
inline constexpr std::int16_t channel_bits = 0x0F;
// Those bits on MIDI channel 10, the drums' by General MIDI.
inline constexpr std::int16_t drum_channel_bits = 0x09;

// The high nibble of a status byte: the kind of channel event, or a system
// or meta event.
namespace status_kind {
inline constexpr std::int16_t note_off = 0x8;
inline constexpr std::int16_t note_on = 0x9;
inline constexpr std::int16_t after_touch = 0xA;
inline constexpr std::int16_t control_change = 0xB;
inline constexpr std::int16_t program_change = 0xC;
inline constexpr std::int16_t channel_pressure = 0xD;
inline constexpr std::int16_t pitch_wheel = 0xE;
inline constexpr std::int16_t system = 0xF;
} // namespace status_kind

// Status bytes of the system kind.
inline constexpr std::int16_t system_exclusive_status = 0xF0;
inline constexpr std::int16_t end_of_exclusive = 0xF7; // the last byte of a whole message
inline constexpr std::int16_t last_system_status = 0xF7;
inline constexpr std::int16_t meta_event_status = 0xFF;

// The type byte of a meta event.
namespace meta_type {
inline constexpr std::int16_t sequence_number = 0x00;
inline constexpr std::int16_t text_event = 0x01;
inline constexpr std::int16_t copyright_notice = 0x02;
inline constexpr std::int16_t track_name = 0x03;
inline constexpr std::int16_t instrument_name = 0x04;
inline constexpr std::int16_t lyric = 0x05;
inline constexpr std::int16_t marker = 0x06;
inline constexpr std::int16_t cue_point = 0x07;
inline constexpr std::int16_t last_text = 0x0F; // 0x08 to 0x0F: further text kinds
inline constexpr std::int16_t channel_prefix = 0x20;
inline constexpr std::int16_t port = 0x21;
inline constexpr std::int16_t end_of_track = 0x2F;
inline constexpr std::int16_t tempo = 0x51;
inline constexpr std::int16_t smpte_offset = 0x54;
inline constexpr std::int16_t time_signature = 0x58;
inline constexpr std::int16_t key_signature = 0x59;
inline constexpr std::int16_t nonstandard_0x74 = 0x74; // not a standard type, skipped by its length
inline constexpr std::int16_t sequencer_specific = 0x7F;
} // namespace meta_type

} // namespace fretscribe
