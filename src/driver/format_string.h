#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace fretscribe {

// A printf-style format text, split into literal runs and conversions when the
// program is compiled. Understood: %d %ld %x %02x %s %c %3s and %%, with field
// widths up to 16; anything else, or a text longer than 112 characters, does
// not compile. The text is kept in a buffer with room to spare after it, so
// that its literal runs can be copied in whole pieces of `piece` characters.
class FormatString {
public:
    struct Conversion {
        std::size_t literal_end; // the literal run before it ends here
        std::size_t resume;      // the text goes on here after it
        char kind;               // 'd', 'x', 's', 'c', or '%' for a percent sign
        std::size_t width;
        bool zero_pad;
    };
    static constexpr std::size_t max_conversions = 8;
    static constexpr std::size_t widest_field = 16;
    static constexpr std::size_t piece = 16;
    static constexpr std::size_t longest_text = 112;

    template <std::size_t N>
    consteval FormatString(const char (&text)[N]) : length_(N - 1)
    {
        if (length_ > longest_text) throw "format text too long";
        for (std::size_t i = 0; i < length_; ++i) padded_[i] = text[i];
        const std::string_view body = this->text();
        for (std::size_t i = 0; i < body.size();) {
            if (body[i] != '%') {
                ++i;
                continue;
            }
            Conversion c{i, 0, 0, 0, false};
            ++i;
            if (i < body.size() && body[i] == '0') {
                c.zero_pad = true;
                ++i;
            }
            while (i < body.size() && body[i] >= '0' && body[i] <= '9')
                c.width = c.width * 10 + static_cast<std::size_t>(body[i++] - '0');
            while (i < body.size() && body[i] == 'l') ++i;
            // Throwing here stops the compilation of the call with the bad text.
            if (i == body.size() || c.width > widest_field || count_ == max_conversions) throw "bad format text";
            c.kind = body[i++];
            if (std::string_view("dxsc%").find(c.kind) == std::string_view::npos) throw "bad conversion";
            c.resume = i;
            conversions_[count_++] = c;
        }
    }

    constexpr std::string_view text() const { return {padded_.data(), length_}; }
    const Conversion* begin() const { return conversions_.data(); }
    const Conversion* end() const { return conversions_.data() + count_; }

private:
    std::array<char, longest_text + piece> padded_{};
    std::size_t length_;
    std::array<Conversion, max_conversions> conversions_{};
    std::size_t count_ = 0;
};

} // namespace fretscribe
