#pragma once
// Text from the file (track names and the like) as the documents write it:
// the file's bytes are taken as UTF-8, and a byte that is not part of a
// well-formed character stands for U+FFFD, so that a document always holds
// text its readers can decode.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fretscribe {

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// when its first byte begins none.
std::size_t utf8_length(std::string_view text);

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

} // namespace fretscribe
