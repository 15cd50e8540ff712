#pragma once
#include <string>

namespace fretscribe {

// Removes trailing spaces, tabs and line feeds in place; other characters,
// carriage returns among them, end the trimming.
std::string& trim_string(std::string& s);

} // namespace fretscribe
