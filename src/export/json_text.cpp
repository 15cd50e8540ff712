/*
 * Walks the text from the front, each turn writing one character or its escape and dropping its
 * bytes; as every branch drops at least one, the loop ends on any input.
 */
#include "export/json_text.h"

#include <array>

#include "export/document_text.h"

namespace fretscribe {

void put_json_string(Output& out, std::string_view text)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    out.put('"');
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte == '"' || byte == '\\') {
            out.put('\\');
            out.put(static_cast<char>(byte));
            text.remove_prefix(1);
        } else if (byte < 0x20U || byte == 0x7FU) {
            // The two halves of the byte pick the hex digits: 0x1F ends in 1f.
            const std::array<char, 6> escape{'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xFU]};
            out.put(std::string_view(escape.data(), escape.size()));
            text.remove_prefix(1);
        } else if (const std::size_t length = utf8_length(text); length > 0) {
            out.put(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            // Dropping one byte lets a valid sequence right after it still be read.
            out.put(replacement_character);
            text.remove_prefix(1);
        }
    }
    out.put('"');
}

} // namespace fretscribe
