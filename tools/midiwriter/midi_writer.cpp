/*
 * Turns method calls into the bytes of a MIDI file. Each event method appends to its track's body
 * at once, so call order is output order and musical values are not validated. Channel events go
 * through channel_event, while sysex, meta and raw write directly and clear the remembered status
 * byte. With running status on, an event's encoding therefore depends on what came before it.
 * File::bytes writes the header and has each track frame its body with a tag and length. The free
 * functions at the end cut, convert or save finished bytes.
 */
#include "midiwriter/midi_writer.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace midiwriter {
namespace {

std::uint8_t byte_of(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Emits the lowest width bytes of value, highest first, and drops anything above them. For 96 at
// width 2 the shifts 8 and 0 give 00 60.
void append_be(Bytes& out, std::uint32_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
    }
}

void append_text(Bytes& out, std::string_view s)
{
    for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
}

// Returns -1 for a character that is not a hex digit, which from_hex turns into an exception.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void append_vlq(Bytes& out, std::uint32_t value)
{
    // Starting at one group makes zero come out as a single 00. The limit of five covers all 32
    // bits and keeps the shift at 28 or less, since shifting by 35 would be undefined. For 200,
    // 200 >> 7 is 1, so two groups are written: 81 48.
    int groups = 1;
    while (groups < 5 && (value >> (7 * groups)) != 0) ++groups;
    for (int g = groups - 1; g >= 0; --g) {
        auto bits = static_cast<std::uint8_t>((value >> (7 * g)) & 0x7Fu);
        out.push_back(g == 0 ? bits : static_cast<std::uint8_t>(bits | 0x80u));
    }
}

Bytes vlq(std::uint32_t value)
{
    Bytes out;
    append_vlq(out, value);
    return out;
}

Track& Track::channel_event(std::uint32_t dt, std::uint8_t kind, int channel, std::initializer_list<int> data)
{
    append_vlq(body_, dt);
    // The mask keeps the channel out of the kind bits, so 17 wraps round to channel 1. A note on
    // for channel 10 gives 0x90 | 9 = 99.
    const auto status = static_cast<std::uint8_t>(kind | ((channel - 1) & 0x0F));
    // An empty last_status_ compares unequal to every status, so the first event after a reset
    // writes its byte even with running status on.
    if (!running_status_ || last_status_ != status) body_.push_back(status);
    // Recorded even while running status is off, so switching it on mid-track can already shorten
    // the next event.
    last_status_ = status;
    for (int d : data) body_.push_back(byte_of(d));
    return *this;
}

Track& Track::note_on(std::uint32_t dt, int channel, int note, int velocity)
{
    return channel_event(dt, 0x90, channel, {note, velocity});
}

Track& Track::note_off(std::uint32_t dt, int channel, int note, int velocity)
{
    return channel_event(dt, 0x80, channel, {note, velocity});
}

Track& Track::chord(std::uint32_t dt, int channel, std::initializer_list<int> notes, int velocity)
{
    // With no notes nothing is written, dt included, so the following event is timed from whatever
    // preceded the chord.
    for (int note : notes) {
        note_on(dt, channel, note, velocity);
        dt = 0;
    }
    return *this;
}

Track& Track::chord(std::uint32_t dt, int channel, const std::vector<int>& notes, int velocity)
{
    for (int note : notes) {
        note_on(dt, channel, note, velocity);
        dt = 0;
    }
    return *this;
}

Track& Track::poly_pressure(std::uint32_t dt, int channel, int note, int value)
{
    return channel_event(dt, 0xA0, channel, {note, value});
}

Track& Track::control(std::uint32_t dt, int channel, int controller, int value)
{
    return channel_event(dt, 0xB0, channel, {controller, value});
}

Track& Track::program(std::uint32_t dt, int channel, int program_number)
{
    return channel_event(dt, 0xC0, channel, {program_number});
}

Track& Track::channel_pressure(std::uint32_t dt, int channel, int value)
{
    return channel_event(dt, 0xD0, channel, {value});
}

Track& Track::pitch_wheel(std::uint32_t dt, int channel, int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // The second byte keeps eight bits, so a value past 16383 shows up as a set high bit: 16384
    // gives 00 80. The centre, 8192, gives 00 40.
    return channel_event(dt, 0xE0, channel, {static_cast<int>(v & 0x7Fu), static_cast<int>((v >> 7) & 0xFFu)});
}

Track& Track::sysex(std::uint32_t dt, const Bytes& data)
{
    // Running status does not carry across a sysex or meta event in a MIDI file, so the remembered
    // status has to be dropped here.
    non_channel_event();
    append_vlq(body_, dt);
    body_.push_back(0xF0);
    append_vlq(body_, static_cast<std::uint32_t>(data.size()));
    body_.insert(body_.end(), data.begin(), data.end());
    return *this;
}

Track& Track::meta(std::uint32_t dt, int type, const Bytes& data)
{
    non_channel_event();
    append_vlq(body_, dt);
    body_.push_back(0xFF);
    body_.push_back(byte_of(type));
    append_vlq(body_, static_cast<std::uint32_t>(data.size()));
    body_.insert(body_.end(), data.begin(), data.end());
    return *this;
}

Track& Track::meta_text(std::uint32_t dt, int type, std::string_view s)
{
    // Characters are copied byte for byte with no terminator, and meta counts bytes, so a two-byte
    // UTF-8 character adds 2 to the length.
    Bytes data;
    append_text(data, s);
    return meta(dt, type, data);
}

Track& Track::text(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x01, s); }
Track& Track::copyright(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x02, s); }
Track& Track::name(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x03, s); }
Track& Track::instrument(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x04, s); }
Track& Track::lyric(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x05, s); }
Track& Track::marker(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x06, s); }
Track& Track::cue(std::uint32_t dt, std::string_view s) { return meta_text(dt, 0x07, s); }

Track& Track::tempo(std::uint32_t dt, std::uint32_t usec_per_quarter)
{
    Bytes data;
    // The field is three bytes wide, so only the low 24 bits survive. 500000 microseconds, or 120
    // quarter notes per minute, becomes 07 A1 20.
    append_be(data, usec_per_quarter & 0xFFFFFFu, 3);
    return meta(dt, 0x51, data);
}

Track& Track::time_signature(std::uint32_t dt, int nn, int dd, int cc, int bb)
{
    // The format reads dd as a power of two and it is written as given, so 6/8 needs nn 6 and dd
    // 3.
    return meta(dt, 0x58, {byte_of(nn), byte_of(dd), byte_of(cc), byte_of(bb)});
}

// A negative sf masks to its two's complement byte: -3, three flats, becomes FD.
Track& Track::key_signature(std::uint32_t dt, int sf, int mi) { return meta(dt, 0x59, {byte_of(sf), byte_of(mi)}); }

// append_chunk does not add this event itself, so callers wanting a well-formed track must make it
// their last call.
Track& Track::end_of_track(std::uint32_t dt) { return meta(dt, 0x2F, {}); }

Track& Track::raw(const Bytes& bytes)
{
    non_channel_event();
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
}

Track& Track::running_status(bool on)
{
    running_status_ = on;
    return *this;
}

Track& Track::tag(std::string_view four_chars)
{
    tag_ = std::string(four_chars);
    return *this;
}

Track& Track::length_field(std::uint32_t n)
{
    length_override_ = n;
    return *this;
}

std::uint32_t Track::chunk_length() const
{
    // The override changes only the number written; append_chunk still copies the whole body.
    return length_override_.value_or(static_cast<std::uint32_t>(body_.size()));
}

void Track::append_chunk(Bytes& out) const
{
    append_text(out, tag_);
    append_be(out, chunk_length(), 4);
    out.insert(out.end(), body_.begin(), body_.end());
}

Bytes Track::chunk() const
{
    Bytes out;
    out.reserve(tag_.size() + 4 + body_.size());
    append_chunk(out);
    return out;
}

Bytes File::bytes() const
{
    // The 10 is the 4-byte length field plus three 2-byte header fields. The sum must follow what
    // is appended below for the reservation to fit.
    std::size_t total = tag.size() + 10 + header_extra.size() + trailing.size();
    for (const Track& t : tracks) total += t.chunk_tag().size() + 4 + t.body().size();

    Bytes out;
    out.reserve(total);
    append_text(out, tag);
    // Not derived from header_extra: a caller adding 2 extra bytes sets this to 8 for a consistent
    // header.
    append_be(out, header_length, 4);
    append_be(out, format, 2);
    append_be(out, track_count.value_or(static_cast<std::uint16_t>(tracks.size())), 2);
    append_be(out, division, 2);
    out.insert(out.end(), header_extra.begin(), header_extra.end());
    for (const Track& t : tracks) t.append_chunk(out);
    out.insert(out.end(), trailing.begin(), trailing.end());
    return out;
}

Bytes truncated(Bytes b, std::size_t n)
{
    // Without the test, resize would pad a shorter vector with zeros.
    if (n < b.size()) b.resize(n);
    return b;
}

Bytes from_hex(std::string_view hex)
{
    Bytes out;
    // Holds the first digit of a pair, or -1 when none is waiting. For "3C" it becomes 3, then 3 *
    // 16 + 12 pushes 60. Whitespace leaves it alone, so "3 C" reads the same.
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        const int d = hex_digit(c);
        if (d < 0) throw std::runtime_error("bad hex digit '" + std::string(1, c) + "'");
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) throw std::runtime_error("odd number of hex digits");
    return out;
}

std::string to_hex(const Bytes& bytes, std::size_t per_line)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes before each byte except the first, so the text has no trailing space
        // or newline. Testing per_line first avoids a modulo by zero.
        if (i > 0) out.push_back(per_line != 0 && i % per_line == 0 ? '\n' : ' ');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open '" + path + "' for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered data, so a late failure such as a full disk is seen by the check
    // below instead of being lost in the destructor.
    out.close();
    if (!out) throw std::runtime_error("cannot write '" + path + "'");
}

} // namespace midiwriter
