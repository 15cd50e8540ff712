#pragma once
// Integers in decimal, written straight into room the caller has: the
// documents write several numbers for every note, and std::to_chars, kept
// out of line, cost more than the rest of a note's writing.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fretscribe {

// The most characters a 64-bit number takes, sign included.
inline constexpr std::size_t widest_decimal = 20;

namespace decimal_detail {

inline constexpr char digit_pairs[] = "00010203040506070809"
                                      "10111213141516171819"
                                      "20212223242526272829"
                                      "30313233343536373839"
                                      "40414243444546474849"
                                      "50515253545556575859"
                                      "60616263646566676869"
                                      "70717273747576777879"
                                      "80818283848586878889"
                                      "90919293949596979899";

inline constexpr std::uint64_t powers_of_ten[] = {1U,
                                                  10U,
                                                  100U,
                                                  1000U,
                                                  10000U,
                                                  100000U,
                                                  1000000U,
                                                  10000000U,
                                                  100000000U,
                                                  1000000000U,
                                                  10000000000U,
                                                  100000000000U,
                                                  1000000000000U,
                                                  10000000000000U,
                                                  100000000000000U,
                                                  1000000000000000U,
                                                  10000000000000000U,
                                                  100000000000000000U,
                                                  1000000000000000000U,
                                                  10000000000000000000U};

// From the number of bits: 1233 / 4096 is just over log10(2), so `guess`
// is the number of digits or one less, which the table tells.
inline std::size_t digits_of(std::uint64_t value)
{
    const std::uint64_t nonzero = value | 1U; // 0 has a digit, as 1 does
    const auto guess = static_cast<std::size_t>(std::bit_width(nonzero)) * 1233 >> 12;
    return guess + (nonzero >= powers_of_ten[guess] ? 1 : 0);
}

} // namespace decimal_detail

// "00" to "99", one after another: the two digits of n from 2 * n.
inline const char* decimal_pairs() { return decimal_detail::digit_pairs; }

// Writes `value` at `out` as std::to_chars does and returns the end: the
// digits from the last, four a step while there are more than four (each
// step's two pairs from one remainder, apart), then two at a time.
[[gnu::always_inline]] inline char* write_decimal(char* out, std::uint64_t value)
{
    const std::size_t digits = decimal_detail::digits_of(value);
    char* at = out + digits;
    while (value >= 10000) {
        const auto four = static_cast<std::uint32_t>(value % 10000);
        value /= 10000;
        at -= 4;
        std::memcpy(at, decimal_detail::digit_pairs + 2 * (four / 100), 2);
        std::memcpy(at + 2, decimal_detail::digit_pairs + 2 * (four % 100), 2);
    }
    if (value >= 100) {
        at -= 2;
        std::memcpy(at, decimal_detail::digit_pairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(at - 2, decimal_detail::digit_pairs + 2 * value, 2);
    } else {
        at[-1] = static_cast<char>('0' + value);
    }
    return out + digits;
}

[[gnu::always_inline]] inline char* write_signed_decimal(char* out, std::int64_t value)
{
    if (value >= 0) return write_decimal(out, static_cast<std::uint64_t>(value));
    *out = '-';
    // The magnitude in unsigned arithmetic: the most negative value has no positive.
    return write_decimal(out + 1, ~static_cast<std::uint64_t>(value) + 1);
}

// 0 to 999, each as its digits and their count in the fourth byte: the
// documents' small numbers (pitches, channels, velocities, frets) are
// written with one copy.
struct SmallDecimal {
    std::array<char, 3> digits{};
    std::uint8_t length = 0;
};
inline constexpr std::uint32_t small_decimal_limit = 1000;

namespace decimal_detail {

inline constexpr std::array<SmallDecimal, small_decimal_limit> small_decimals = [] {
    std::array<SmallDecimal, small_decimal_limit> table{};
    for (std::uint32_t value = 0; value < small_decimal_limit; ++value) {
        SmallDecimal& entry = table[value];
        const std::uint32_t hundreds = value / 100;
        const std::uint32_t tens = value / 10 % 10;
        const std::uint32_t ones = value % 10;
        std::size_t at = 0;
        if (hundreds != 0) entry.digits[at++] = static_cast<char>('0' + hundreds);
        if (hundreds != 0 || tens != 0) entry.digits[at++] = static_cast<char>('0' + tens);
        entry.digits[at++] = static_cast<char>('0' + ones);
        entry.length = static_cast<std::uint8_t>(at);
    }
    return table;
}();

} // namespace decimal_detail

// Writes `value` (below small_decimal_limit) at `out` and returns the end of
// its digits. All four bytes of its entry are copied, so `out` needs room
// for 4; what lies past the digits is left for the next write to cover.
[[gnu::always_inline]] inline char* write_small_decimal(char* out, std::uint32_t value)
{
    static_assert(sizeof(SmallDecimal) == 4);
    const SmallDecimal& entry = decimal_detail::small_decimals[value];
    std::memcpy(out, &entry, sizeof entry);
    return out + entry.length;
}

// A number that is mostly small, as write_decimal and write_signed_decimal
// write it; room for widest_decimal is needed.
[[gnu::always_inline]] inline char* write_mostly_small_decimal(char* out, std::uint64_t value)
{
    if (value < small_decimal_limit) return write_small_decimal(out, static_cast<std::uint32_t>(value));
    return write_decimal(out, value);
}
[[gnu::always_inline]] inline char* write_mostly_small_decimal(char* out, std::int64_t value)
{
    if (value >= 0 && value < std::int64_t{small_decimal_limit})
        return write_small_decimal(out, static_cast<std::uint32_t>(value));
    return write_signed_decimal(out, value);
}

} // namespace fretscribe
