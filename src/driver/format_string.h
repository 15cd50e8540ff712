#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace fretscribe {

// A printf-style format text, split into literal runs and conversions when the
// program is compiled. Understood: %d %ld %x %02x %s %c %3s and %%, with field
// widths up to 16; anything else does not compile.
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

    template <std::size_t N>
    consteval FormatString(const char (&text)[N]) : text_(text, N - 1)
    {
        for (std::size_t i = 0; i < text_.size();) {
            if (text_[i] != '%') {
                ++i;
                continue;
            }
            Conversion c{i, 0, 0, 0, false};
            ++i;
            if (i < text_.size() && text_[i] == '0') {
                c.zero_pad = true;
                ++i;
            }
            while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9')
                c.width = c.width * 10 + static_cast<std::size_t>(text_[i++] - '0');
            while (i < text_.size() && text_[i] == 'l') ++i;
            // Throwing here stops the compilation of the call with the bad text.
            if (i == text_.size() || c.width > widest_field || count_ == max_conversions) throw "bad format text";
            c.kind = text_[i++];
            if (std::string_view("dxsc%").find(c.kind) == std::string_view::npos) throw "bad conversion";
            c.resume = i;
            conversions_[count_++] = c;
        }
    }

    std::string_view text() const { return text_; }
    const Conversion* begin() const { return conversions_.data(); }
    const Conversion* end() const { return conversions_.data() + count_; }

private:
    std::string_view text_;
    std::array<Conversion, max_conversions> conversions_{};
    std::size_t count_ = 0;
};

} // namespace fretscribe
