#include "export/document_text.h"

namespace fretscribe {

namespace {

bool continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

} // namespace

std::size_t utf8_length(std::string_view text)
{
    if (text.empty()) return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80U) return 1;
    std::size_t length = 0;
    std::uint32_t lowest = 0; // the smallest code point of that length: shorter forms are not well formed
    std::uint32_t code = 0;
    if ((first & 0xE0U) == 0xC0U) {
        length = 2, lowest = 0x80, code = first & 0x1FU;
    } else if ((first & 0xF0U) == 0xE0U) {
        length = 3, lowest = 0x800, code = first & 0x0FU;
    } else if ((first & 0xF8U) == 0xF0U) {
        length = 4, lowest = 0x10000, code = first & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!continuation(byte)) return 0;
        code = code << 6 | (byte & 0x3FU);
    }
    // Surrogates and code points past U+10FFFF are no characters.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace fretscribe
