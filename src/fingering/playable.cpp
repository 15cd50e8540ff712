#include "fingering/playable.h"

#include <algorithm>
#include <bit>
#include <span>

#include "fingering/hand_plan.h"

namespace fretscribe {

namespace {

void prepare(PlayableTables& tables, bool fold, const StringVectors& strings)
{
    for (std::int32_t note = 0; note < 256; ++note) {
        const std::int32_t pitch = fold ? folded_pitch(note, strings) : note;
        std::int16_t& entry = tables.note_pitch[static_cast<std::size_t>(note)];
        entry = Placement::out_of_reach;
        if (!fold && pitch < lowest_open(strings)) entry = Placement::below_lowest_string;
        for (const std::int16_t string_note : strings.open()) {
            if (pitch >= string_note && pitch <= string_note + highest_fret && pitch >= 0 && pitch < 256)
                entry = static_cast<std::int16_t>(pitch);
        }
    }
    tables.strings = strings.count;
    tables.prepared = true;
}

// At most one pitch a string: past the tuning's count of them, the lowest
// and the highest of the rest, the bass and the melody. `pitches` are distinct, the
// lowest first.
ColumnPitches kept_pitches(const std::uint8_t* pitches, std::size_t count, std::size_t strings)
{
    ColumnPitches column;
    const std::size_t kept = std::min(count, strings);
    column.count = static_cast<std::uint8_t>(kept);
    column.dropped = static_cast<std::uint8_t>(count - kept);
    if (kept > 0) column.pitches[0] = pitches[0];
    for (std::size_t i = 1; i < kept; ++i) column.pitches[i] = pitches[count - kept + i];
    return column;
}

// The pitches of one column of notes from `it`: the first note and those
// that join it; `it` moves past them.
ColumnPitches next_column(const PlayableTables& tables, NoteStore::const_iterator& it, NoteStore::const_iterator end)
{
    ColumnPitches column;
    const std::int16_t first = tables.note_pitch[(*it).note];
    ++it;
    // Most columns hold one note.
    if (it == end || !joins_column((*it).dt)) {
        if (first >= 0) {
            column.pitches[0] = static_cast<std::uint8_t>(first);
            column.count = 1;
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
        ++it;
    } while (it != end && joins_column((*it).dt));
    return kept_pitches(pitches.data(), count, tables.strings);
}

KeptChord key_of(const ColumnPitches& column)
{
    KeptChord key;
    for (std::size_t i = 0; i < column.count; ++i) key.pitches |= std::uint64_t{column.pitches[i]} << (8 * i);
    // Bit 15 is never 0, so that no chord, not even a column of no pitch,
    // has the empty slot's shape.
    key.shape = std::uint32_t{column.count} | std::uint32_t{1} << 15 | std::uint32_t{column.dropped} << 16;
    return key;
}

std::size_t slot_of(const KeptChord& key, std::size_t slots)
{
    const std::uint64_t mixed = key.pitches ^ std::uint64_t{key.shape} << 40;
    return static_cast<std::size_t>((mixed * 0x9E3779B97F4A7C15ULL) >> 32) & (slots - 1);
}

bool same_chord(const KeptChord& a, const KeptChord& b) { return a.pitches == b.pitches && a.shape == b.shape; }

// The index into the costs of the chord `key`, or the next free one, which
// the chord is then given.
std::uint32_t chord_index(PlayableCaches& caches, KeptChord key)
{
    auto& table = caches.chords;
    if (2 * (caches.chords_kept + 1) > table.size()) {
        // Doubled, every chord kept again.
        std::vector<KeptChord> larger(std::max<std::size_t>(1024, 2 * table.size()));
        for (const KeptChord& kept : table) {
            if (kept.shape == 0) continue;
            std::size_t slot = slot_of(kept, larger.size());
            while (larger[slot].shape != 0) slot = (slot + 1) & (larger.size() - 1);
            larger[slot] = kept;
        }
        table.swap(larger);
    }
    std::size_t slot = slot_of(key, table.size());
    for (; table[slot].shape != 0; slot = (slot + 1) & (table.size() - 1)) {
        if (same_chord(table[slot], key)) return table[slot].index;
    }
    key.index = static_cast<std::uint32_t>(caches.costs.size());
    table[slot] = key;
    ++caches.chords_kept;
    return key.index;
}

// Asks for the slot where a chord's index is kept before it is looked up:
// a run meets more chords than the processor's nearer caches hold.
void fetch_chord(const PlayableCaches& caches, const ColumnPitches& column)
{
    if (caches.chords.empty() || (column.count == 1 && column.dropped == 0)) return;
    __builtin_prefetch(&caches.chords[slot_of(key_of(column), caches.chords.size())]);
}

// Works out the costs and frets of a column at `index`, past the last or in
// place of those of other weights.
void price(PlayableCaches& caches, std::uint32_t index, const ColumnPitches& column, const StringVectors& strings,
           const HandWeights& weights)
{
    if (index == caches.costs.size()) {
        caches.costs.emplace_back();
        caches.frets.emplace_back();
        caches.stale.push_back(0);
    }
    const ColumnChoices choices = column_choices(column, strings, weights);
    caches.costs[index] = column_lanes(choices.costs);
    for (std::size_t p = 0; p < hand_positions; ++p) caches.frets[index][p] = pack_frets(choices.frets[p], p);
    caches.stale[index] = 0;
}

// The index into the costs of a column's hand positions, worked out the
// first time its pitches are met, and a chord's again where it went stale.
std::uint32_t index_of(PlayableCaches& caches, const ColumnPitches& column, const StringVectors& strings,
                       const HandWeights& weights)
{
    std::uint32_t* lone = column.count == 1 && column.dropped == 0 ? &caches.lone[column.pitches[0]] : nullptr;
    if (lone != nullptr && *lone != 0) return *lone - 1;
    const auto index =
        lone != nullptr ? static_cast<std::uint32_t>(caches.costs.size()) : chord_index(caches, key_of(column));
    if (index == caches.costs.size() || caches.stale[index] != 0) price(caches, index, column, strings, weights);
    if (lone != nullptr) *lone = index + 1;
    return index;
}

// Whether two records price every column alike but where a pitch sounds
// on an open string: the moves of the hand are the plan's alone.
bool alike_but_open_strings(HandWeights a, const HandWeights& b)
{
    a.open_string = b.open_string;
    a.open_lowest = b.open_lowest;
    a.shift = b.shift;
    a.shift_fret = b.shift_fret;
    return a == b;
}

// Takes the track's weights. The columns whose costs they change are every
// one, or where the weights differ in the open strings' prices alone, those
// with a pitch on a string whose open price changed: a lone pitch's, few,
// are worked out again at once, a chord's go stale until next met. Costs
// kept rather than forgotten spare a track of another instrument working
// out again the many columns it shares with the last.
void take_weights(PlayableCaches& caches, const StringVectors& strings, const HandWeights& weights)
{
    if (caches.weights == weights) return;
    const bool every = !alike_but_open_strings(caches.weights, weights);
    std::array<bool, 256> changed{}; // by pitch
    if (every) {
        changed.fill(true);
    } else {
        const std::int16_t lowest = lowest_open(strings);
        for (const std::int16_t open : strings.open()) {
            const bool low = open == lowest;
            if (open >= 0 && open < 256 &&
                (low ? caches.weights.open_lowest != weights.open_lowest
                     : caches.weights.open_string != weights.open_string))
                changed[static_cast<std::size_t>(open)] = true;
        }
    }
    caches.weights = weights;
    for (std::size_t pitch = 0; pitch < changed.size(); ++pitch) {
        if (!changed[pitch] || caches.lone[pitch] == 0) continue;
        ColumnPitches column;
        column.pitches[0] = static_cast<std::uint8_t>(pitch);
        column.count = 1;
        price(caches, caches.lone[pitch] - 1, column, strings, weights);
    }
    for (const KeptChord& chord : caches.chords) {
        if (chord.shape == 0) continue; // an empty slot
        bool stale = every;
        for (std::uint32_t i = 0; i < (chord.shape & 0xFF); ++i) stale |= changed[(chord.pitches >> (8 * i)) & 0xFF];
        if (stale) caches.stale[chord.index] = 1;
    }
}

// A track's columns as the plan takes them: the lanes of each by its index.
struct IndexedColumns {
    const std::vector<ColumnLanes>& costs;
    const std::vector<std::uint32_t>& columns;

    std::size_t size() const { return columns.size(); }
    const ColumnLanes& operator[](std::size_t c) const { return costs[columns[c]]; }
};

// A run meets more chords than the processor's nearer caches hold, and the
// plan takes their lanes in no order: each is asked for before it is wanted.
void fetch_ahead(const IndexedColumns& columns, std::size_t c)
{
    if (c < columns.size()) __builtin_prefetch(&columns[c]);
}

// The notes of one column from `it`, as next_column takes them, without
// their pitches; `it` moves past them.
struct ColumnSpan {
    NoteStore::const_iterator first;
    std::size_t notes = 0;
};

ColumnSpan next_column_span(NoteStore::const_iterator& it, NoteStore::const_iterator end)
{
    ColumnSpan column{it, 1};
    for (++it; it != end && joins_column((*it).dt); ++it) ++column.notes;
    return column;
}

// Why a note of the column is not shown: the hand had no string for it
// where a string plays some of the column, else below the strings only when
// all its notes are.
NotShown why_not_shown(const PlayableTables& tables, const ColumnSpan& column)
{
    NotShown why = NotShown::below_lowest_string;
    NoteStore::const_iterator it = column.first;
    for (std::size_t n = 0; n < column.notes; ++n, ++it) {
        const std::int16_t pitch = tables.note_pitch[(*it).note];
        if (pitch >= 0) return NotShown::hand_full;
        if (pitch != Placement::below_lowest_string) why = NotShown::out_of_reach;
    }
    return why;
}

void place_column(const PlayableTables& tables, const StringVectors& strings, const ColumnSpan& column,
                  const StringFrets& frets, NotePlacement*& placed)
{
    // The pitch each string sounds, -1 where it is not played (its fret is
    // -1, and all bits of -1 set give -1 again), worked out without a branch.
    std::array<std::int32_t, column_strings> sounding{};
    for (std::size_t st = 0; st < column_strings; ++st)
        sounding[st] = (strings.note_vect[st] + frets[st]) | -std::int32_t{frets[st] < 0};
    NotePlacement* const first = placed;
    NoteStore::const_iterator it = column.first;
    for (std::size_t n = 0; n < column.notes; ++n, ++it, ++placed) {
        const std::int16_t pitch = tables.note_pitch[(*it).note];
        // A pitch sounds on one string at most. Every string is compared,
        // into a mask, so that finding it is no branch to guess wrong.
        unsigned sounds = 1U << column_strings; // past the strings: none
        for (std::size_t string = 0; string < column_strings; ++string)
            sounds |= unsigned{sounding[string] == pitch} << string;
        const auto st = static_cast<std::size_t>(std::countr_zero(sounds));
        if (st == column_strings) {
            *placed = {-1, -1, why_not_shown(tables, column)};
            continue;
        }
        *placed = {static_cast<std::int8_t>(st), frets[st], NotShown::shown};
    }
    if (column.notes > 1) mark_unisons(std::span(first, column.notes));
}

// Each column's index into the costs, in order. A column's chord is looked
// up while the next column's is fetched.
void index_columns(PlayableState& playable, const StringVectors& strings, const HandWeights& weights,
                   const NoteStore& notes)
{
    std::vector<std::uint32_t>& columns = playable.track.columns;
    columns.clear();
    NoteStore::const_iterator it = notes.begin();
    ColumnPitches next = next_column(playable.tables, it, notes.end());
    for (bool more = true; more;) {
        const ColumnPitches column = next;
        more = it != notes.end();
        if (more) {
            next = next_column(playable.tables, it, notes.end());
            fetch_chord(playable.caches, next);
        }
        columns.push_back(index_of(playable.caches, column, strings, weights));
    }
}

// Each note on the frets of its column's planned position. A column's
// frets are asked for a few columns before they are wanted.
void place_columns(const PlayableState& playable, const StringVectors& strings, const NoteStore& notes,
                   TrackPlacement& placement)
{
    const std::vector<std::uint32_t>& columns = playable.track.columns;
    const std::vector<std::uint8_t>& positions = playable.track.positions;
    NotePlacement* placed = placement.notes.data();
    std::size_t c = 0;
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end(); ++c) {
        if (const std::size_t ahead = c + fetch_distance; ahead < columns.size())
            __builtin_prefetch(&playable.caches.frets[columns[ahead]][positions[ahead]]);
        const StringFrets frets = unpack_frets(playable.caches.frets[columns[c]][positions[c]], positions[c]);
        place_column(playable.tables, strings, next_column_span(it, notes.end()), frets, placed);
    }
}

} // namespace

void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement, const HandWeights& weights)
{
    placement.not_shown = 0;
    placement.notes.resize(notes.size());
    if (notes.empty()) return;
    if (!playable.tables.prepared) prepare(playable.tables, settings.fit_fret != 0, strings);
    take_weights(playable.caches, strings, weights);
    index_columns(playable, strings, weights, notes);
    plan_hand(IndexedColumns{playable.caches.costs, playable.track.columns}, weights, playable.track.positions);
    place_columns(playable, strings, notes, placement);
    placement.not_shown = notes_not_shown(placement.notes);
}

std::vector<ColumnPitches> playable_columns(PlayableState& playable, const Settings& settings,
                                            const StringVectors& strings, const NoteStore& notes)
{
    if (!playable.tables.prepared) prepare(playable.tables, settings.fit_fret != 0, strings);
    std::vector<ColumnPitches> columns;
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end();)
        columns.push_back(next_column(playable.tables, it, notes.end()));
    return columns;
}

} // namespace fretscribe
