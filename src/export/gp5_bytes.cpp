/*
 * Turns text into bytes the format takes and frames it with its length. The framing methods do no
 * filtering, and put_field_string cuts by bytes, so only text already limited by gp5_text is sure
 * to end on a whole character.
 */
#include "export/gp5_bytes.h"

#include "export/document_text.h"

namespace fretscribe {

std::string gp5_text(std::string_view text, std::size_t most)
{
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : utf8_length(text.substr(i));
        const bool control = byte < 0x20 || byte == 0x7F;
        const bool kept = length != 0 && !control;
        // A rejected byte moves the scan on by one, so a valid character right after it is still
        // found.
        if (!kept) length = 1;
        if (result.size() + length > most) break;
        if (kept) {
            result.append(text.substr(i, length));
        } else {
            result.push_back('?');
        }
        i += length;
    }
    return result;
}

void Gp5Bytes::put_int_string(std::string_view text)
{
    put_int(static_cast<std::int32_t>(text.size()));
    bytes_.append(text);
}

void Gp5Bytes::put_int_byte_string(std::string_view text)
{
    put_int(static_cast<std::int32_t>(text.size() + 1));
    // Holds sizes up to 255 only; a text of 3 bytes gives the int 4, then the byte 3.
    put_byte(static_cast<int>(text.size()));
    bytes_.append(text);
}

void Gp5Bytes::put_field_string(std::string_view text, std::size_t field)
{
    const std::string_view kept = text.substr(0, field);
    put_byte(static_cast<int>(kept.size()));
    bytes_.append(kept);
    put_bytes(0, field - kept.size());
}

} // namespace fretscribe
