/*
 * Pops blanks off a string's end one by one, possibly leaving it empty.
 */
#include "midi/strings.h"

namespace fretscribe {

std::string& trim_string(std::string& s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.pop_back();
    return s;
}

} // namespace fretscribe
