#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace fretscribe {

// One conversion of a format text that takes an argument.
struct Conversion {
    char kind = 'd'; // 'd', 'x', 's' or 'c'
    std::size_t width = 0;
    bool zero_pad = false;
};

// A printf-style format text, given as a template argument and split into
// literal runs and conversions when the program is compiled, so that writing
// a line is a fixed sequence of copies and conversions. Understood: %d %ld %x
// %02x %s %c %3s and %%, with field widths up to 16; anything else does not
// compile. Literal k is the text before conversion k, with "%%" already made
// "%"; the last literal follows the last conversion.
template <std::size_t N>
struct FormatString {
    static constexpr std::size_t max_conversions = 8;
    static constexpr std::size_t widest_field = 16;

    std::array<char, N> literal_chars{}; // the literals, one after another
    std::array<std::size_t, max_conversions + 1> literal_end{};
    std::array<Conversion, max_conversions> conversions{};
    std::size_t count = 0;

    consteval FormatString(const char (&text)[N])
    {
        std::size_t out = 0;
        for (std::size_t i = 0; i + 1 < N;) {
            if (text[i] != '%') {
                literal_chars[out++] = text[i++];
                continue;
            }
            Conversion c;
            ++i;
            if (i + 1 < N && text[i] == '0') {
                c.zero_pad = true;
                ++i;
            }
            while (i + 1 < N && text[i] >= '0' && text[i] <= '9')
                c.width = c.width * 10 + static_cast<std::size_t>(text[i++] - '0');
            while (i + 1 < N && text[i] == 'l') ++i;
            // Throwing here stops the compilation of the call with the bad text.
            if (i + 1 >= N || c.width > widest_field) throw "bad format text";
            c.kind = text[i++];
            if (c.kind == '%') {
                literal_chars[out++] = '%';
                continue;
            }
            if (std::string_view("dxsc").find(c.kind) == std::string_view::npos) throw "bad conversion";
            if (count == max_conversions) throw "too many conversions";
            literal_end[count] = out;
            conversions[count++] = c;
        }
        literal_end[count] = out;
    }

    constexpr std::string_view literal(std::size_t k) const
    {
        const std::size_t begin = k == 0 ? 0 : literal_end[k - 1];
        return {literal_chars.data() + begin, literal_end[k] - begin};
    }
    // All literal characters of the text.
    constexpr std::size_t literal_size() const { return literal_end[count]; }
};

} // namespace fretscribe
