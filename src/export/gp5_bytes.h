#pragma once
// The primitive encodings of a Guitar Pro 5 file, appended to bytes held in
// memory: little-endian integers and the format's three kinds of string.
//
// Text is written as UTF-8, as the readers decode it by default: a
// well-formed character stays, each byte of a malformed one and each control
// character becomes '?'. A string longer than its field is cut at the last
// whole character that fits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fretscribe {

// The most bytes a string with a length byte holds.
inline constexpr std::size_t gp5_longest_text = 255;

// `text` as the file writes it, at most `most` bytes.
std::string gp5_text(std::string_view text, std::size_t most = gp5_longest_text);

class Gp5Bytes {
public:
    explicit Gp5Bytes(std::string& bytes) : bytes_(bytes) {}

    void put_byte(int value) { bytes_.push_back(static_cast<char>(value & 0xFF)); }
    void put_bytes(int value, std::size_t count) { bytes_.append(count, static_cast<char>(value & 0xFF)); }
    void put_short(int value)
    {
        put_byte(value);
        put_byte(value >> 8);
    }
    void put_int(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) put_byte(static_cast<int>(bits >> shift));
    }
    // Its size as an int, the bytes.
    void put_int_string(std::string_view text);
    // Its size plus one as an int, its size as a byte, the bytes: most texts.
    void put_int_byte_string(std::string_view text);
    // Its size as a byte, the bytes in a field of `field` bytes padded with zeros.
    void put_field_string(std::string_view text, std::size_t field);

private:
    std::string& bytes_;
};

} // namespace fretscribe
