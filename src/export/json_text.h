#pragma once
// A text as a JSON string, quoted and escaped, its bytes taken as UTF-8 (see
// document_text.h): for JSON written outside the tab's document.

#include <string_view>

#include "base/output.h"

namespace fretscribe {

void put_json_string(Output& out, std::string_view text);

} // namespace fretscribe
