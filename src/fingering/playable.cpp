#include "fingering/playable.h"

#include <algorithm>
#include <bit>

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

// The distinct pitches of a column's notes, by a bit each.
class PitchSet {
public:
    void add(std::int16_t pitch) { bits_[static_cast<std::size_t>(pitch) >> 6] |= std::uint64_t{1} << (pitch & 63); }

    // At most one a string: past six, the five highest and the lowest, the
    // melody and the bass.
    ColumnPitches column() const
    {
        std::array<std::uint8_t, 256> all{};
        std::size_t count = 0;
        for (std::size_t word = 0; word < bits_.size(); ++word) {
            for (std::uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1)
                all[count++] =
                    static_cast<std::uint8_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
        ColumnPitches column;
        const std::size_t kept = std::min(count, column_strings);
        column.count = static_cast<std::uint8_t>(kept);
        column.dropped = static_cast<std::uint8_t>(count - kept);
        if (kept > 0) column.pitches[0] = all[0];
        for (std::size_t i = 1; i < kept; ++i) column.pitches[i] = all[count - kept + i];
        return column;
    }

private:
    std::array<std::uint64_t, 4> bits_{};
};

// One column of notes from `it`: the first note and those with no time
// before them; `it` moves past them.
struct ColumnNotes {
    NoteStore::const_iterator first;
    std::size_t notes = 0;
    ColumnPitches pitches;
};

ColumnNotes next_column(const PlayableTables& tables, NoteStore::const_iterator& it, NoteStore::const_iterator end)
{
    ColumnNotes column{it, 0, {}};
    PitchSet set;
    do {
        const std::int16_t pitch = tables.note_pitch[(*it).note];
        if (pitch >= 0) set.add(pitch);
        ++column.notes;
        ++it;
    } while (it != end && (*it).dt == 0);
    column.pitches = set.column();
    return column;
}

std::uint64_t key_of(const ColumnPitches& column)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < column.count; ++i) key |= std::uint64_t{column.pitches[i]} << (8 * i);
    return key | std::uint64_t{column.count} << 48 | std::uint64_t{column.dropped} << 56;
}

// The costs of a column's hand positions, worked out the first time its pitches are met.
const PositionCosts& costs_of(PlayableCaches& caches, const ColumnPitches& column, const StringVectors& strings,
                              const HandWeights& weights)
{
    std::uint32_t* lone = column.count == 1 && column.dropped == 0 ? &caches.lone[column.pitches[0]] : nullptr;
    if (lone != nullptr && *lone != 0) return caches.costs[*lone - 1];
    std::uint32_t index = 0;
    if (lone != nullptr) {
        index = static_cast<std::uint32_t>(caches.costs.size());
        *lone = index + 1;
        caches.costs.push_back(column_costs(column, strings, weights));
    } else {
        const auto [kept, added] = caches.chords.try_emplace(key_of(column), caches.costs.size());
        if (added) caches.costs.push_back(column_costs(column, strings, weights));
        index = kept->second;
    }
    return caches.costs[index];
}

// A track's columns as the plan walks them, their costs from the caches.
class TrackColumns {
public:
    TrackColumns(PlayableState& playable, const StringVectors& strings, const NoteStore& notes,
                 const HandWeights& weights)
        : playable_(playable), strings_(strings), end_(notes.end()), begin_(notes.begin()), weights_(weights)
    {
    }

    NoteStore::const_iterator start() const { return begin_; }

    bool next(NoteStore::const_iterator& cursor, PositionCosts& costs)
    {
        if (cursor == end_) return false;
        const ColumnNotes column = next_column(playable_.tables, cursor, end_);
        costs = costs_of(playable_.caches, column.pitches, strings_, weights_);
        return true;
    }

private:
    PlayableState& playable_;
    const StringVectors& strings_;
    NoteStore::const_iterator end_;
    NoteStore::const_iterator begin_;
    const HandWeights& weights_;
};

// Where each note of a column goes, fingered from the hand's position.
void place_column(const PlayableTables& tables, const StringVectors& strings, const ColumnNotes& column,
                  std::size_t position, const HandWeights& weights, NotePlacement*& placed, std::uint64_t& not_shown)
{
    StringFrets frets{-1, -1, -1, -1, -1, -1};
    NotShown failed = NotShown::hand_full;
    if (column.pitches.count > 0) {
        frets = finger_column(column.pitches, position, strings, weights).frets;
    } else {
        // No string plays any of it: below the strings only when all its notes are.
        failed = NotShown::below_lowest_string;
        NoteStore::const_iterator it = column.first;
        for (std::size_t n = 0; n < column.notes; ++n, ++it) {
            if (tables.note_pitch[(*it).note] != Placement::below_lowest_string) failed = NotShown::out_of_reach;
        }
    }
    unsigned sounding = 0; // the strings an earlier note of the column sounds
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
        const bool unison = ((sounding >> st) & 1U) != 0;
        sounding |= 1U << st;
        *placed = {static_cast<std::int8_t>(st), frets[st], unison ? NotShown::unison : NotShown::shown};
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

    TrackColumns columns(playable, strings, notes, weights);
    plan_hand(columns, weights, playable.track.positions);

    NotePlacement* placed = placement.notes.data();
    std::size_t index = 0;
    for (NoteStore::const_iterator it = notes.begin(); it != notes.end();) {
        const ColumnNotes column = next_column(playable.tables, it, notes.end());
        place_column(playable.tables, strings, column, playable.track.positions[index++], weights, placed,
                     placement.not_shown);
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
