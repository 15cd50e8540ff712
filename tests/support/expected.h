#pragma once
// Pieces of what the tests expect the program to write or hold.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace fretscribe::testing {

// The frets of a column's six strings, -1 where a string is not played.
using Frets = std::array<std::int16_t, 6>;

// The same as a column holds them, room for the most strings there is, the
// strings past the six not played.
inline std::array<std::int16_t, 8> column_frets(const Frets& six)
{
    std::array<std::int16_t, 8> frets{-1, -1, -1, -1, -1, -1, -1, -1};
    std::copy(six.begin(), six.end(), frets.begin());
    return frets;
}

// What a run writes once it has read the file, before any printing.
inline std::string banner()
{
    return std::string(29, ' ') + "FRETSCRIBE Version 1.4\n" + std::string(40, ' ') + "\n\n";
}

// `text` written n times over.
inline std::string times(const std::string& text, int n)
{
    std::string repeated;
    for (int i = 0; i < n; ++i) repeated += text;
    return repeated;
}

// Text written down with a dot for every space, so that the spaces a test
// expects can be counted.
inline std::string dotted(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ' ');
    return text;
}

// A block of tab from its lines, written with a dot for every space, and the
// empty line that ends it.
inline std::string block(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return dotted(text) + "\n";
}

} // namespace fretscribe::testing
