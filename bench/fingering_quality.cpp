// How playable each fingering's tablature is: converts pieces made with the
// project's MIDI writer, the shipped example and human-made excerpts with
// each fingering, reads the strings and frets back from the text, and counts
// what a guitarist would check: notes left out, pitches the file does not
// hold, chords wider than a hand, how often and how far the hand moves, how
// many notes ring on open strings, and how often a note sits where a human
// player put it, excerpt by excerpt.
//
// The tab does not say where the hand is, so a column's lowest fretted fret
// stands for it; columns on open strings alone, which need no hand, are
// passed over. A shift is a change of that fret from one such column to the
// next.
//
//   fingering_quality EXAMPLE.mid [HUMAN.json HUMAN.plus12.mid]...
//
// The human-made excerpts are given by their notes (JSON lines) and their
// MIDI file an octave up, where the standard strings sit. Exits 1 when the
// playable fingering shows a pitch a column does not hold.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/tab.h"
#include "midiwriter/midi_writer.h"
#include "tabcheck/tab_columns.h"

namespace {

using midiwriter::Bytes;
using midiwriter::File;
using midiwriter::Track;

// Where a human player put a note.
struct HumanNote {
    std::uint32_t tick;
    int pitch;  // as the converted file sounds it
    int string; // 0 the top line
    int fret;
};

struct Piece {
    Piece(std::string piece_name, Bytes piece_bytes, std::vector<HumanNote> human_notes = {},
          std::string piece_tuning = {}, tabcheck::Strings open_strings = tabcheck::standard_strings)
        : name(std::move(piece_name)), bytes(std::move(piece_bytes)), human(std::move(human_notes)),
          tuning(std::move(piece_tuning)), strings(std::move(open_strings))
    {
    }
    std::string name;
    Bytes bytes;
    std::vector<HumanNote> human;
    std::string tuning;        // a --tuning value, or empty for the standard strings
    tabcheck::Strings strings; // its open strings, the top line first
};

struct Figures {
    std::size_t notes = 0, not_shown = 0, wrong = 0;
    std::size_t chord_columns = 0, wide_chords = 0;
    std::size_t columns = 0, shifts = 0, movement = 0;
    std::size_t human = 0, agreed = 0;
    std::size_t shown = 0, open = 0; // notes shown, and of them on an open string but the lowest
    Figures& operator+=(const Figures& o)
    {
        shown += o.shown, open += o.open;
        notes += o.notes, not_shown += o.not_shown, wrong += o.wrong;
        chord_columns += o.chord_columns, wide_chords += o.wide_chords;
        columns += o.columns, shifts += o.shifts, movement += o.movement;
        human += o.human, agreed += o.agreed;
        return *this;
    }
};

Figures measure(const Piece& piece, bool playable)
{
    std::vector<std::string> args{"fingering_quality", "-f"};
    if (playable) args.push_back("--fingering=playable");
    if (!piece.tuning.empty()) args.push_back("--tuning=" + piece.tuning);
    args.push_back("piece.mid");
    std::string text;
    fretscribe::Terminal terminal{nullptr, &text, nullptr, ""};
    terminal.midi_bytes = std::span<const std::uint8_t>(piece.bytes);
    if (fretscribe::run_fretscribe(args, terminal) != 0) throw std::runtime_error(piece.name + ": " + text);

    fretscribe::Settings settings;
    settings.fit_fret = 1;
    const tabcheck::Strings& strings = piece.strings;
    const auto held = tabcheck::note_columns(piece.bytes, settings, strings);
    const auto shown = tabcheck::shown_columns(text);
    const int lowest_string = *std::min_element(strings.begin(), strings.end());
    Figures f;
    bool human_matched = false;
    for (const auto& [track, columns] : held) {
        const auto it = shown.find(track);
        if (it == shown.end() || it->second.size() != columns.size())
            throw std::runtime_error(piece.name + ": the columns of track " + std::to_string(track) +
                                     " do not match: " + std::to_string(columns.size()) + " held, " +
                                     std::to_string(it == shown.end() ? 0 : it->second.size()) + " shown");
        int position = -1;
        std::map<std::uint32_t, std::size_t> column_at;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::set<int> pitches(columns[c].pitches.begin(), columns[c].pitches.end());
            const tabcheck::Frets& frets = it->second[c];
            column_at[columns[c].onset] = c;
            std::set<int> sounding;
            int lowest = 99, highest = -1, fretted = 0;
            for (std::size_t s = 0; s < strings.size(); ++s) {
                if (frets[s] < 0) continue;
                sounding.insert(strings[s] + frets[s]);
                if (pitches.count(strings[s] + frets[s]) == 0) ++f.wrong;
                ++f.shown;
                if (frets[s] == 0 && strings[s] != lowest_string) ++f.open;
                if (frets[s] > 0)
                    lowest = std::min(lowest, frets[s]), highest = std::max(highest, frets[s]), ++fretted;
            }
            for (const int p : columns[c].pitches) {
                ++f.notes;
                if (sounding.count(p) == 0) ++f.not_shown;
            }
            if (sounding.size() >= 2) {
                ++f.chord_columns;
                if (fretted >= 2 && highest - lowest > 4) ++f.wide_chords;
            }
            ++f.columns;
            if (fretted > 0) {
                if (position >= 0 && lowest != position) {
                    ++f.shifts;
                    f.movement += static_cast<std::size_t>(std::abs(lowest - position));
                }
                position = lowest;
            }
        }
        // An excerpt is one part: its notes are held against the one track that has notes.
        if (piece.human.empty() || columns.empty()) continue;
        if (human_matched) throw std::runtime_error(piece.name + ": more than one track has notes");
        human_matched = true;
        for (const HumanNote& h : piece.human) {
            const auto at = column_at.find(h.tick);
            if (at == column_at.end())
                throw std::runtime_error(piece.name + ": no column at tick " + std::to_string(h.tick));
            ++f.human;
            const tabcheck::Frets& frets = it->second[at->second];
            const auto s = static_cast<std::size_t>(h.string);
            if (frets[s] == h.fret && strings[s] + frets[s] == h.pitch) ++f.agreed;
        }
    }
    return f;
}

// Pieces the writer makes: each a format 0 file of one track.
Bytes one_track(const Track& track)
{
    File file;
    file.format = 0;
    file.tracks.push_back(track);
    return file.bytes();
}

std::vector<Piece> writer_pieces()
{
    std::mt19937 rng(7);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Piece> pieces;

    Track melody;
    for (int i = 0, note = 64; i < 400; ++i) {
        note = std::clamp(note + pick(-4, 4), 52, 88);
        melody.note_on(i == 0 ? 0 : 120, 1, note);
    }
    pieces.push_back({"melody", one_track(melody.end_of_track()), {}});

    const std::vector<std::vector<int>> shapes{
        {52, 59, 64, 68, 71, 76}, {53, 60, 65, 69, 72, 77}, {55, 59, 62, 67, 71, 79}, {57, 64, 69, 72, 76},
        {60, 64, 67, 72, 76},     {50, 57, 62, 66},         {59, 66, 71, 74, 78},     {57, 64, 69, 73, 76}};
    Track chords, arpeggios;
    for (int bar = 0; bar < 120; ++bar) {
        const auto& shape = shapes[static_cast<std::size_t>(pick(0, static_cast<int>(shapes.size()) - 1))];
        chords.chord(bar == 0 ? 0 : 480, 1, shape);
        for (std::size_t k = 0; k < shape.size(); ++k) arpeggios.note_on(bar == 0 && k == 0 ? 0 : 80, 1, shape[k]);
    }
    pieces.push_back({"chords", one_track(chords.end_of_track()), {}});
    pieces.push_back({"arpeggios", one_track(arpeggios.end_of_track()), {}});

    Track clusters;
    for (int i = 0; i < 200; ++i) {
        std::vector<int> notes;
        const int root = pick(40, 72);
        for (int k = pick(4, 8); k > 0; --k) notes.push_back(root + pick(0, 24));
        clusters.chord(i == 0 ? 0 : 240, 1, notes);
    }
    pieces.push_back({"clusters", one_track(clusters.end_of_track()), {}});

    Track drums;
    for (int i = 0; i < 300; ++i) drums.chord(i == 0 ? 0 : 120, 10, {36, pick(38, 51)});
    pieces.push_back({"drums", one_track(drums.end_of_track()), {}});

    // A walking bass, on four and on five strings: steps of a scale and
    // leaps of a fourth or fifth, from the low E up two octaves and back.
    Track bass_line;
    for (int i = 0, note = 40; i < 400; ++i) {
        bass_line.note_on(i == 0 ? 0 : 96, 1, note).note_off(96, 1, note);
        const int step = std::array<int, 6>{-2, -1, 1, 2, 5, -5}[static_cast<std::size_t>(pick(0, 5))];
        note = std::clamp(note + step, 35, 64);
    }
    const Bytes walking = one_track(bass_line.end_of_track());
    pieces.push_back({"bass 4", walking, {}, "E3,A3,D4,G4", {55, 50, 45, 40}});
    pieces.push_back({"bass 5", walking, {}, "B2,E3,A3,D4,G4", {55, 50, 45, 40, 35}});

    // A seven-string part: power chords on the low B and E strings, chugged
    // roots between them, and now and then a melody note higher up.
    Track seven;
    for (int i = 0; i < 200; ++i) {
        const int root = pick(47, 59);
        if (i % 4 == 3)
            seven.note_on(96, 1, pick(64, 84));
        else
            seven.chord(i == 0 ? 0 : 96, 1, {root, root + 7, root + 12});
    }
    pieces.push_back(
        {"7 strings", one_track(seven.end_of_track()), {}, "B3,E4,A4,D5,G5,B5,E6", {76, 71, 67, 62, 57, 52, 47}});

    // An electric guitar's part (program 30, overdriven): the open low E
    // chugged under its riffs, power chords on the low strings, and notes of
    // the E minor pentatonic over two octaves; then the same notes on an
    // acoustic guitar (program 26, steel strings).
    Track electric;
    Track acoustic;
    electric.program(0, 1, 29);
    acoustic.program(0, 1, 25);
    const std::array<int, 11> pentatonic{52, 55, 57, 59, 62, 64, 67, 69, 71, 74, 76};
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t dt = i == 0 ? 0 : 96;
        const int kind = pick(0, 5);
        if (kind <= 1) {
            electric.note_on(dt, 1, 52);
            acoustic.note_on(dt, 1, 52);
        } else if (kind == 2) {
            const int root = pick(52, 62);
            electric.chord(dt, 1, {root, root + 7, root + 12});
            acoustic.chord(dt, 1, {root, root + 7, root + 12});
        } else {
            const int note = pentatonic[static_cast<std::size_t>(pick(0, 10))];
            electric.note_on(dt, 1, note);
            acoustic.note_on(dt, 1, note);
        }
    }
    pieces.push_back({"electric", one_track(electric.end_of_track()), {}});
    pieces.push_back({"as acoustic", one_track(acoustic.end_of_track()), {}});
    return pieces;
}

Bytes read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The notes of a human-made excerpt: one JSON object a line, the notes with
// "type": "note"; strings counted from 1, the highest.
std::vector<HumanNote> read_human(const std::string& path, int shift)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    const auto field = [](const std::string& line, const std::string& name) {
        const std::size_t at = line.find("\"" + name + "\": ");
        if (at == std::string::npos) throw std::runtime_error("a note lacks " + name);
        return std::stoi(line.substr(at + name.size() + 4));
    };
    std::vector<HumanNote> notes;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"type\": \"note\"") == std::string::npos) continue;
        notes.push_back({static_cast<std::uint32_t>(field(line, "tick")), field(line, "pitch") + shift,
                         field(line, "string") - 1, field(line, "fret")});
    }
    return notes;
}

std::string percent(std::size_t part, std::size_t whole)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f",
                  whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

std::string ratio(std::size_t part, std::size_t whole, double scale)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  whole == 0 ? 0.0 : scale * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

const char* const row_format = "%-12s %-9s %6s %9s %10s %6s %9s %11s %9s %6s %7s\n";

void print_row(const std::string& name, const char* fingering, const Figures& f)
{
    std::printf(row_format, name.c_str(), fingering, std::to_string(f.notes).c_str(),
                std::to_string(f.not_shown).c_str(), percent(f.not_shown, f.notes).c_str(),
                std::to_string(f.wrong).c_str(), percent(f.wide_chords, f.chord_columns).c_str(),
                ratio(f.shifts, f.columns, 100.0).c_str(), ratio(f.movement, f.columns, 1.0).c_str(),
                percent(f.open, f.shown).c_str(), f.human == 0 ? "-" : percent(f.agreed, f.human).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s EXAMPLE.mid [HUMAN.json HUMAN.plus12.mid]...\n", argv[0]);
        return 2;
    }
    try {
        std::vector<Piece> pieces = writer_pieces();
        pieces.push_back({"example", read_bytes(argv[1]), {}});
        for (int i = 2; i + 1 < argc; i += 2) {
            // Named by the last part of the file name: "..._solo.json" is "human solo".
            std::string name = argv[i];
            name = name.substr(name.find_last_of('_') + 1);
            name = "human " + name.substr(0, name.find('.'));
            pieces.push_back({name, read_bytes(argv[i + 1]), read_human(argv[i], 12)});
        }
        std::printf("# not shown: notes no string shows; wrong: pitches shown that the column does not hold;\n"
                    "# wide>4f%%: chords whose fretted notes span more than four frets; the hand is taken to\n"
                    "# be at a column's lowest fretted fret, open-string columns passed over: shifts/100c\n"
                    "# counts its changes a hundred columns, frets/col the frets it moves a column;\n"
                    "# open%%: notes shown on an open string but the lowest;\n"
                    "# agree%%: notes on the string and fret the human player chose, each excerpt a part.\n");
        std::printf(row_format, "piece", "fingering", "notes", "not shown", "not shown%", "wrong", "wide>4f%",
                    "shifts/100c", "frets/col", "open%", "agree%");
        std::fflush(stdout);
        std::array<Figures, 2> totals{};
        bool failed = false;
        for (const Piece& piece : pieces) {
            for (const bool playable : {false, true}) {
                const Figures f = measure(piece, playable);
                print_row(piece.name, playable ? "playable" : "nearest", f);
                totals[playable ? 1 : 0] += f;
                if (playable && f.wrong > 0) failed = true;
            }
        }
        print_row("all", "nearest", totals[0]);
        print_row("all", "playable", totals[1]);
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fingering_quality: %s\n", e.what());
        return 1;
    }
}
