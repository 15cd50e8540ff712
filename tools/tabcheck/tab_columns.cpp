#include "tabcheck/tab_columns.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "driver/globals.h"
#include "driver/tab.h"
#include "music/chord_window.h"

namespace tabcheck {

namespace {

bool is_string_line(const std::string& line)
{
    return line.size() >= 3 && line.size() % 3 == 0 && (line[0] == '|' || line[0] == '-') &&
           line.find_first_not_of("-|0123456789?VELM ") == std::string::npos;
}

// N of a "Track N:" heading, 0 for any other line (a trace such as "Track end 0x2f." among them).
int heading_number(const std::string& line)
{
    const std::string prefix = "Track ";
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 2 || line.back() != ':') return 0;
    const std::string digits = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

// How many string lines of one length a block from line i on has, four to
// eight, or 0 where no block starts.
std::size_t block_height(const std::vector<std::string>& lines, std::size_t i)
{
    std::size_t height = 0;
    while (i + height < lines.size() && is_string_line(lines[i + height]) &&
           lines[i + height].size() == lines[i].size())
        ++height;
    return height >= 4 && height <= 8 ? height : 0;
}

// "-7-" and "-12" show a fret; "---" none; "-?-" the failure mark.
int fret_of(const std::string& cell)
{
    if (cell == "-?-") return failure_mark;
    const std::string digits = cell.substr(1, cell[2] == '-' ? 1 : 2);
    return digits.find_first_not_of("0123456789") == std::string::npos ? std::stoi(digits) : -1;
}

// Between the lowest open string and 15 frets above the highest, wherever a
// re-entrant tuning puts them.
int folded(int pitch, const Strings& strings)
{
    const int lowest = *std::min_element(strings.begin(), strings.end());
    const int highest = *std::max_element(strings.begin(), strings.end());
    while (pitch < lowest) pitch += 12;
    while (pitch > highest + 15) pitch -= 12;
    return pitch;
}

} // namespace

ShownTab read_tab(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ShownTab tracks;
    int track = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const int number = heading_number(lines[i]); number > 0) {
            track = number;
            tracks.try_emplace(track); // a heading with no block under it is a track too
            continue;
        }
        if (lines[i].rfind("Notes not shown: ", 0) == 0) {
            tracks[track].not_shown = lines[i];
            continue;
        }
        const std::size_t height = block_height(lines, i);
        if (height == 0) continue;
        for (std::size_t c = 0; 3 * c < lines[i].size(); ++c) {
            // Margins and bars have a bar on the second line: "|V-", "-V|", "|VE", "| |", "--|".
            if (lines[i + 1].substr(3 * c, 3).find('|') != std::string::npos) continue;
            Frets frets(height);
            for (std::size_t s = 0; s < height; ++s) frets[s] = fret_of(lines[i + s].substr(3 * c, 3));
            tracks[track].columns.push_back(frets);
        }
        i += height - 1;
    }
    return tracks;
}

ShownTracks shown_columns(const std::string& text)
{
    ShownTracks tracks;
    for (auto& [number, track] : read_tab(text)) {
        if (track.columns.empty()) continue;
        for (Frets& frets : track.columns) std::replace(frets.begin(), frets.end(), failure_mark, -1);
        tracks[number] = std::move(track.columns);
    }
    return tracks;
}

HeldTracks note_columns(std::span<const std::uint8_t> file, const fretscribe::Settings& settings,
                        const Strings& strings)
{
    std::string ignored;
    fretscribe::Program g(nullptr, &ignored, nullptr, "");
    g.settings = settings;
    g.settings.debug = 0;
    g.reader.file_bytes = file;
    fretscribe::read_midi_file(g);
    // The window is the run's; which notes it joins is worked out here, from
    // the notes as read.
    const std::uint64_t window = fretscribe::chord_window(g.settings, g.db, g.reader.division);
    HeldTracks tracks;
    int number = 0;
    for (const fretscribe::track_node& track : g.db.music_db) {
        ++number;
        std::uint32_t time = 0;
        std::uint64_t onset = 0;
        std::uint64_t column_onset = 0;
        bool first = true;
        for (const fretscribe::stored_note note : track.atoms) {
            time += note.dt;
            onset += note.dt;
            auto& columns = tracks[number];
            if (first || onset - column_onset > window) {
                columns.push_back({time, {}});
                column_onset = onset;
            }
            columns.back().pitches.push_back(settings.fit_fret != 0 ? folded(note.note, strings) : note.note);
            first = false;
        }
    }
    return tracks;
}

} // namespace tabcheck
