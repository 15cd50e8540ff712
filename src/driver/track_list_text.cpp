// The list as text: a line of column titles, then one line a track, each
// column starting where its title starts, two spaces at least between
// columns. The name comes last and runs to the line's end, so that a script
// reads the other columns by their titles' places and the name as the rest.

#include <algorithm>
#include <array>
#include <string>

#include "driver/reports.h"
#include "driver/track_list.h"

namespace fretscribe {

namespace {

constexpr std::array<std::string_view, 10> titles{"Track", "Notes",  "Channels", "Lowest",     "Highest",
                                                  "Drums", "Octave", "Tuning",   "Instrument", "Name"};

constexpr std::string_view none = "none";

std::string note_text(std::optional<std::int16_t> note)
{
    if (!note) return std::string(none);
    return note_str(*note) + " (" + std::to_string(*note) + ")";
}

std::string channels_text(const std::vector<std::int16_t>& channels)
{
    if (channels.empty()) return std::string(none);
    std::string text;
    for (const std::int16_t channel : channels) {
        if (!text.empty()) text += ',';
        text += std::to_string(channel);
    }
    return text;
}

// Signed unless 0, as the "Octave:" heading line writes it.
std::string octave_text(std::optional<std::int16_t> octave)
{
    if (!octave) return std::string(none);
    std::string text(*octave > 0 ? "+" : "");
    text += std::to_string(*octave);
    return text;
}

// A line end or tab inside a name would break the line apart.
std::string one_line(std::string_view name)
{
    std::string text(name);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20U || c == '\x7F') c = ' ';
    }
    return text;
}

std::array<std::string, 10> cells_of(const TrackListing& track)
{
    std::string notes = std::to_string(track.notes);
    // Only where the file holds them, so that a sound file's list is as it was.
    if (track.not_midi > 0) notes += " (" + std::to_string(track.not_midi) + " not MIDI)";
    return {std::to_string(track.number),
            notes,
            channels_text(track.channels),
            note_text(track.lowest),
            note_text(track.highest),
            track.drums ? "yes" : "no",
            octave_text(track.octave),
            track.tuning.empty() ? std::string(none) : track.tuning,
            track.instrument.empty() ? std::string(none) : std::string(track.instrument),
            one_line(track.name)};
}

void put_line(Output& out, const std::array<std::string, 10>& cells, const std::array<std::size_t, 10>& ends)
{
    std::string line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        line += cells[column];
        if (column + 1 < cells.size()) line.resize(ends[column], ' ');
    }
    // An empty name leaves the spaces before it.
    line.erase(line.find_last_not_of(' ') + 1);
    out.put(line);
    out.put('\n');
}

} // namespace

void write_track_list_text(Output& out, const std::vector<TrackListing>& tracks)
{
    std::array<std::string, 10> title_cells;
    std::copy(titles.begin(), titles.end(), title_cells.begin());
    std::vector<std::array<std::string, 10>> rows;
    for (const TrackListing& track : tracks) rows.push_back(cells_of(track));
    // Where each column ends: its widest cell and two spaces, counted from the line's start.
    std::array<std::size_t, 10> ends{};
    std::size_t start = 0;
    for (std::size_t column = 0; column < titles.size(); ++column) {
        std::size_t width = titles[column].size();
        for (const auto& row : rows) width = std::max(width, row[column].size());
        start += width + 2;
        ends[column] = start;
    }
    put_line(out, title_cells, ends);
    for (const auto& row : rows) put_line(out, row, ends);
}

} // namespace fretscribe
