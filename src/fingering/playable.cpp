#include "fingering/playable.h"

#include <algorithm>
#include <span>

#include "fingering/hand_plan.h"

namespace fretscribe {

namespace {

void prepare(PlayableTables& tables, bool fold, const StringVectors& strings)
{
    const auto& open = strings.note_vect;
    for (std::int32_t note = 0; note < 256; ++note) {
        const std::int32_t pitch = fold ? folded_pitch(note, strings) : note;
        std::int16_t& entry = tables.note_pitch[static_cast<std::size_t>(note)];
        entry = Placement::out_of_reach;
        if (!fold && pitch < open[5]) entry = Placement::below_lowest_string;
        for (const std::int16_t string_note : open) {
            if (pitch >= string_note && pitch <= string_note + highest_fret && pitch >= 0 && pitch < 256)
                entry = static_cast<std::int16_t>(pitch);
        }
    }
    tables.prepared = true;
}

// At most one pitch a string: past six, the five highest and the lowest,
// the melody and the bass. `pitches` are distinct, the lowest first.
ColumnPitches kept_pitches(const std::uint8_t* pitches, std::size_t count)
{
    ColumnPitches column;
    const std::size_t kept = std::min(count, column_strings);
    column.count = static_cast<std::uint8_t>(kept);
    column.dropped = static_cast<std::uint8_t>(count - kept);
    if (kept > 0) column.pitches[0] = pitches[0];
    for (std::size_t i = 1; i < kept; ++i) column.pitches[i] = pitches[count - kept + i];
    return column;
}

// One column of notes from `it`: the first note and those with no time
// before them; `it` moves past them.
struct ColumnNotes {
    NoteStore::const_iterator first;
    std::size_t notes = 0;
    ColumnPitches pitches;
};

ColumnNotes next_column(const PlayableTables& tables, NoteStore::const_iterator& it, NoteStore::const_iterator end)
{
    ColumnNotes column{it, 1, {}};
    const std::int16_t first = tables.note_pitch[(*it).note];
    ++it;
    // Most columns hold one note.
    if (it == end || (*it).dt != 0) {
        if (first >= 0) {
            column.pitches.pitches[0] = static_cast<std::uint8_t>(first);
            column.pitches.count = 1;
        }
        return column;
    }
    std::array<std::uint8_t, 256> pitches; // only the first `count` are read
    std::size_t count = 0;
    if (first >= 0) pitches[count++] = static_cast<std::uint8_t>(first);
    do {
        const std::int16_t pitch = tables.note_pitch[(*it).note];
        // A chord's notes are few: the distinct ones kept in order by insertion.
        if (pitch >= 0) {
            const auto at = std::lower_bound(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(count),
                                             static_cast<std::uint8_t>(pitch));
            if (at == pitches.begin() + static_cast<std::ptrdiff_t>(count) || *at != pitch) {
                std::copy_backward(at, pitches.begin() + static_cast<std::ptrdiff_t>(count),
                                   pitches.begin() + static_cast<std::ptrdiff_t>(count + 1));
                *at = static_cast<std::uint8_t>(pitch);
                ++count;
            }
        }
        ++column.notes;
        ++it;
    } while (it != end && (*it).dt == 0);
    column.pitches = kept_pitches(pitches.data(), count);
    return column;
}

std::uint64_t key_of(const ColumnPitches& column)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < column.count; ++i) key |= std::uint64_t{column.pitches[i]} << (8 * i);
    return key | std::uint64_t{column.count} << 48 | std::uint64_t{column.dropped} << 56;
}

std::size_t slot_of(std::uint64_t key, std::size_t slots)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & (slots - 1);
}

// The index into the costs of the chord `key` (never 0), or the next free
// one, which the chord is then given.
std::uint32_t chord_index(PlayableCaches& caches, std::uint64_t key)
{
    auto& table = caches.chords;
    if (2 * (caches.chords_kept + 1) > table.size()) {
        // Doubled, every chord kept again.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> larger(std::max<std::size_t>(1024, 2 * table.size()));
        for (const auto& kept : table) {
            if (kept.first == 0) continue;
            std::size_t slot = slot_of(kept.first, larger.size());
            while (larger[slot].first != 0) slot = (slot + 1) & (larger.size() - 1);
            larger[slot] = kept;
        }
        table.swap(larger);
    }
    std::size_t slot = slot_of(key, table.size());
    for (; table[slot].first != 0; slot = (slot + 1) & (table.size() - 1)) {
        if (table[slot].first == key) return table[slot].second;
    }
    table[slot] = {key, static_cast<std::uint32_t>(caches.costs.size())};
    ++caches.chords_kept;
    return table[slot].second;
}

// The index into the costs of a column's hand positions, worked out the
// first time its pitches are met.
std::uint32_t index_of(PlayableCaches& caches, const ColumnPitches& column, const StringVectors& strings,
                       const HandWeights& weights)
{
    std::uint32_t* lone = column.count == 1 && column.dropped == 0 ? &caches.lone[column.pitches[0]] : nullptr;
    if (lone != nullptr && *lone != 0) return *lone - 1;
    const auto index =
        lone != nullptr ? static_cast<std::uint32_t>(caches.costs.size()) : chord_index(caches, key_of(column));
    if (index == caches.costs.size()) caches.costs.push_back(column_lanes(column_costs(column, strings, weights)));
    if (lone != nullptr) *lone = index + 1;
    return index;
}

// A track's columns as the plan takes them: the lanes of each by its index.
struct IndexedColumns {
    const std::vector<ColumnLanes>& costs;
    const std::vector<std::uint32_t>& columns;

    std::size_t size() const { return columns.size(); }
    const ColumnLanes& operator[](std::size_t c) const { return costs[columns[c]]; }
};

// The frets of a chord from a position, searched the first time they are
// wanted since its slot last held them.
StringFrets chord_frets(PlayableCaches& caches, std::uint32_t index, const ColumnPitches& column,
                        std::size_t position, const StringVectors& strings, const HandWeights& weights)
{
    if (caches.chord_frets.empty()) caches.chord_frets.resize(4096);
    const std::uint32_t chord = index + 1;
    PlayableCaches::KeptFrets& kept =
        caches.chord_frets[(chord * hand_positions + position) & (caches.chord_frets.size() - 1)];
    if (kept.chord != chord || kept.position != position)
        kept = {chord, static_cast<std::uint8_t>(position), finger_column(column, position, strings, weights).frets};
    return kept.frets;
}

// The frets of a column from a position: a lone pitch's string kept, a chord's frets.
StringFrets frets_of(PlayableCaches& caches, std::uint32_t index, const ColumnPitches& column, std::size_t position,
                     const StringVectors& strings, const HandWeights& weights)
{
    if (column.count != 1 || column.dropped != 0)
        return chord_frets(caches, index, column, position, strings, weights);
    std::int8_t& kept = caches.lone_string[column.pitches[0]][position];
    if (kept == PlayableCaches::not_worked_out) {
        const StringFrets frets = finger_column(column, position, strings, weights).frets;
        kept = -1;
        for (std::size_t st = 0; st < column_strings; ++st) {
            if (frets[st] >= 0) kept = static_cast<std::int8_t>(st);
        }
    }
    StringFrets frets{-1, -1, -1, -1, -1, -1};
    if (kept >= 0) {
        const auto st = static_cast<std::size_t>(kept);
        frets[st] = static_cast<std::int8_t>(column.pitches[0] - strings.note_vect[st]);
    }
    return frets;
}

void place_column(PlayableState& playable, const StringVectors& strings, const ColumnNotes& column, std::size_t c,
                  const HandWeights& weights, NotePlacement*& placed, std::uint64_t& not_shown)
{
    const std::size_t position = playable.track.positions[c];
    const PlayableTables& tables = playable.tables;
    StringFrets frets{-1, -1, -1, -1, -1, -1};
    NotShown failed = NotShown::hand_full;
    if (column.pitches.count > 0) {
        frets = frets_of(playable.caches, playable.track.columns[c], column.pitches, position, strings, weights);
    } else {
        // No string plays any of it: below the strings only when all its notes are.
        failed = NotShown::below_lowest_string;
        NoteStore::const_iterator it = column.first;
        for (std::size_t n = 0; n < column.notes; ++n, ++it) {
            if (tables.note_pitch[(*it).note] != Placement::below_lowest_string) failed = NotShown::out_of_reach;
        }
    }
    NotePlacement* const first = placed;
    NoteStore::const_iterator it = column.first;
    for (std::size_t n = 0; n < column.notes; ++n, ++it, ++placed) {
        const std::int16_t pitch = tables.note_pitch[(*it).note];
        std::size_t st = 0;
        while (st < column_strings && (frets[st] < 0 || strings.note_vect[st] + frets[st] != pitch)) ++st;
        if (st == column_strings) {
            ++not_shown;
            *placed = {-1, -1, failed};
            continue;
        }
        *placed = {static_cast<std::int8_t>(st), frets[st], NotShown::shown};
    }
    if (column.notes > 1) mark_unisons(std::span(first, column.notes));
}

} // namespace

void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement, const HandWeights& weights)
{
    placement.not_shown = 0;
    placement.notes.resize(notes.size());
    if (notes.empty()) return;
    if (!playable.tables.prepared) prepare(playable.tables, settings.fit_fret != 0, strings);

    std::vector<std::uint32_t>& columns = playable.track.columns;
    columns.clear();
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end();)
        columns.push_back(
            index_of(playable.caches, next_column(playable.tables, it, notes.end()).pitches, strings, weights));
    plan_hand(IndexedColumns{playable.caches.costs, columns}, weights, playable.track.positions);

    NotePlacement* placed = placement.notes.data();
    std::size_t c = 0;
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end();) {
        const ColumnNotes column = next_column(playable.tables, it, notes.end());
        place_column(playable, strings, column, c++, weights, placed, placement.not_shown);
    }
}

std::vector<ColumnPitches> playable_columns(PlayableState& playable, const Settings& settings,
                                            const StringVectors& strings, const NoteStore& notes)
{
    if (!playable.tables.prepared) prepare(playable.tables, settings.fit_fret != 0, strings);
    std::vector<ColumnPitches> columns;
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end();)
        columns.push_back(next_column(playable.tables, it, notes.end()).pitches);
    return columns;
}

} // namespace fretscribe
