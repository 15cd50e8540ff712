// Byte-level builder for Standard MIDI Files, used to make test fixtures,
// examples, fuzz seeds and benchmark inputs. It writes exactly what it is
// told, so it can also produce deliberately broken files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace midiwriter {

using Bytes = std::vector<std::uint8_t>;

// Variable-length quantity: 7 bits per byte, most significant group first,
// high bit set on all but the last byte. 1..5 bytes.
Bytes vlq(std::uint32_t value);
void append_vlq(Bytes& out, std::uint32_t value);

// One track chunk. Every event takes its delta time first. Channels are
// numbered 1..16; all data values are written masked to 8 bits, so callers
// can produce out-of-range bytes on purpose.
class Track {
public:
    Track& note_on(std::uint32_t dt, int channel, int note, int velocity = 64);
    Track& note_off(std::uint32_t dt, int channel, int note, int velocity = 0);
    // First note at dt, the rest at delta 0.
    Track& chord(std::uint32_t dt, int channel, std::initializer_list<int> notes, int velocity = 64);
    Track& chord(std::uint32_t dt, int channel, const std::vector<int>& notes, int velocity = 64);
    Track& poly_pressure(std::uint32_t dt, int channel, int note, int value);
    Track& control(std::uint32_t dt, int channel, int controller, int value);
    Track& program(std::uint32_t dt, int channel, int program);
    Track& channel_pressure(std::uint32_t dt, int channel, int value);
    // 0..16383, written low 7 bits then high 7 bits.
    Track& pitch_wheel(std::uint32_t dt, int channel, int value);

    // What a player's hand and a tab program's export add to the notes
    // (gestures.cpp). The bend range as registered parameter 0 sets it:
    // controllers 101 and 100 to 0, 6 to the semitones, 38 to the cents, then
    // 101 and 100 to 127 (no parameter). All at dt, then delta 0.
    Track& bend_range(std::uint32_t dt, int channel, int semitones, int cents = 0);
    // `steps` wheel moves from `from` to `to` in a straight line, the first at
    // dt and the rest `every` ticks apart.
    Track& wheel_ramp(std::uint32_t dt, int channel, int from, int to, int steps, std::uint32_t every);
    // A wheel wobble around `centre`: `cycles` turns up by `depth` and down
    // by `depth`, each a quarter `period` apart, back to `centre` at the end;
    // the first move at dt.
    Track& wheel_wobble(std::uint32_t dt, int channel, int centre, int depth, int cycles, std::uint32_t period);
    Track& modulation(std::uint32_t dt, int channel, int value);      // controller 1
    Track& portamento(std::uint32_t dt, int channel, bool on);        // controller 65
    Track& portamento_time(std::uint32_t dt, int channel, int value); // controller 5
    Track& portamento_from(std::uint32_t dt, int channel, int note);  // controller 84
    // Notes one after another on `channel`, each `length` ticks long, each
    // starting `overlap` ticks before the last ends (a negative overlap: a
    // gap), the first at dt; each note's velocity `velocity_step` below the
    // one before. The last note ends at the end.
    Track& legato(std::uint32_t dt, int channel, const std::vector<int>& notes, std::uint32_t length, int overlap,
                  int velocity = 96, int velocity_step = 0);

    // F0, vlq(size), data. The caller includes a closing F7 if wanted.
    Track& sysex(std::uint32_t dt, const Bytes& data);
    // FF type vlq(size) data.
    Track& meta(std::uint32_t dt, int type, const Bytes& data);
    Track& meta_text(std::uint32_t dt, int type, std::string_view text);
    Track& text(std::uint32_t dt, std::string_view s);                       // 0x01
    Track& copyright(std::uint32_t dt, std::string_view s);                  // 0x02
    Track& name(std::uint32_t dt, std::string_view s);                       // 0x03
    Track& instrument(std::uint32_t dt, std::string_view s);                 // 0x04
    Track& lyric(std::uint32_t dt, std::string_view s);                      // 0x05
    Track& marker(std::uint32_t dt, std::string_view s);                     // 0x06
    Track& cue(std::uint32_t dt, std::string_view s);                        // 0x07
    Track& tempo(std::uint32_t dt, std::uint32_t usec_per_quarter);          // FF 51 03
    Track& time_signature(std::uint32_t dt, int nn, int dd, int cc, int bb); // FF 58 04
    Track& key_signature(std::uint32_t dt, int sf, int mi);                  // FF 59 02
    Track& end_of_track(std::uint32_t dt = 0);                               // FF 2F 00

    // Appended verbatim, no delta time. Since the writer cannot know what the
    // bytes were, the next channel event writes its status byte again.
    Track& raw(const Bytes& bytes);

    // When on, a channel status byte equal to the last one written is omitted.
    // Sysex, meta and raw bytes in between make the next channel event write
    // its status again.
    Track& running_status(bool on);
    bool uses_running_status() const { return running_status_; }

    // Chunk tag (default "MTrk"), written verbatim whatever its length.
    Track& tag(std::string_view four_chars);
    // Length field written instead of the real body size.
    Track& length_field(std::uint32_t n);

    const Bytes& body() const { return body_; }
    const std::string& chunk_tag() const { return tag_; }
    std::uint32_t chunk_length() const;
    Bytes chunk() const; // tag, big-endian length, body
    void append_chunk(Bytes& out) const;

private:
    Track& channel_event(std::uint32_t dt, std::uint8_t kind, int channel, std::initializer_list<int> data);
    void non_channel_event() { last_status_.reset(); }

    Bytes body_;
    std::string tag_ = "MTrk";
    std::optional<std::uint32_t> length_override_;
    bool running_status_ = false;
    std::optional<std::uint8_t> last_status_;
};

// The wheel value that bends by `cents` under a bend range of `range_cents`,
// kept within 0 to 16383.
int wheel_value(int cents, int range_cents);

struct File {
    std::string tag = "MThd";
    std::uint32_t header_length = 6; // written in the header's length field
    std::uint16_t format = 1;
    std::optional<std::uint16_t> track_count; // written instead of tracks.size() when set
    std::uint16_t division = 96;
    Bytes header_extra; // written after the 14-byte header
    std::vector<Track> tracks;
    Bytes trailing; // written after the last track

    Bytes bytes() const;
};

// The first n bytes (all of them when n >= size).
Bytes truncated(Bytes b, std::size_t n);
// "00 90 3C 40" -> bytes; whitespace optional. Throws std::runtime_error on
// a non-hex character or an odd number of digits.
Bytes from_hex(std::string_view hex);
// Upper-case, space separated, a line break every `per_line` bytes (0: none).
std::string to_hex(const Bytes& bytes, std::size_t per_line = 16);
// Throws std::runtime_error on failure.
void write_file(const std::string& path, const Bytes& bytes);

} // namespace midiwriter
