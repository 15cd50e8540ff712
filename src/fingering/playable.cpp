#include "fingering/playable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "fingering/fingering_search.h"
#include "fingering/hand_moves.h"

namespace fretscribe {

namespace {

constexpr std::size_t string_count = 6;
static_assert(fingering_positions == hand_positions);

// The plan keeps the hand's costs every so many columns and works the rest
// out again from there, instead of keeping where each column's hand came from.
constexpr std::size_t segment_columns = 1024;

// On the way back, a column's position is looked up in a slot: the position
// after the segment's step of that number (0: before the first), or one of
// the slots above those.
constexpr std::uint16_t follows_slot = 2044; // the position of the column after it
constexpr std::uint16_t unread_slot = 2045;  // written to, never read
constexpr std::uint16_t open_slot = 2046;    // open_position
static_assert(segment_columns < follows_slot);
static_assert(unread_slot == follows_slot + 1 && open_slot + 1 == TracedColumn::unplayed_slot);
static_assert(TracedColumn::unplayed_slot + 1 == TracedColumn::slots);

// The slot a column's position is written to for the column before it: the
// follows slot, unless open strings or none play it. Worked out, as the
// compiler branches on a compare.
std::size_t slot_for_column_before(std::uint16_t slot)
{
    static_assert((open_slot + 2) / TracedColumn::slots == 1 && (unread_slot + 2) / TracedColumn::slots == 0);
    return follows_slot + (std::size_t{slot} + 2) / TracedColumn::slots;
}

void add_pitch(PitchKey& key, std::uint8_t pitch) { key.bits[pitch >> 6] |= std::uint64_t{1} << (pitch & 63); }

PitchKey key_of_pitch(std::uint8_t pitch)
{
    PitchKey key;
    add_pitch(key, pitch);
    return key;
}

std::size_t slot_of(std::uint32_t choices, std::size_t slots)
{
    return static_cast<std::size_t>((choices * 0x9E3779B97F4A7C15ULL) >> 40) & (slots - 1);
}

std::uint64_t hash_of(const PitchKey& key)
{
    const std::uint64_t h = key.bits[0] * 0x9E3779B97F4A7C15ULL ^ key.bits[1] * 0xC2B2AE3D27D4EB4FULL ^
                            key.bits[2] * 0x165667B19E3779F9ULL;
    return h ^ (h >> 31);
}

// The tables hold a slot for about every eighth note of the track, up to a
// fixed size; they are made when a set first needs the search.
void size_tables(PlayableCaches& caches, std::size_t notes)
{
    std::size_t size = 64;
    while (size < notes / 8 && size < 16384) size *= 2;
    caches.table_slots = std::max(caches.table_slots, size);
}

void make_tables(PlayableCaches& caches)
{
    if (caches.choices.size() >= caches.table_slots) return;
    caches.choices.assign(caches.table_slots, KeptChoices{});
    caches.fingerings.assign(caches.table_slots, KeptFingering{});
}

// One column's notes: how many, the pitches they can be shown at (left
// empty for a lone note), the pitch when only one is (else no_pitch), and
// whether every note lay below the lowest string.
constexpr std::uint8_t no_pitch = 0xFF;

struct ColumnNotes {
    std::size_t notes = 0;
    PitchKey key;
    std::uint8_t lone = no_pitch;
    bool all_below = true;
};

// Some string can play a note of the column.
bool shown(const ColumnNotes& column) { return column.lone != no_pitch || !column.key.empty(); }

// The number of a set of choices (positions, open strings and rank), given
// the first time the run meets it. An open table: a run meets few sets.
std::uint16_t number_positions(PlayableCaches& caches, std::uint32_t choices)
{
    auto& slots = caches.numbered_choices;
    if (slots.size() < 2 * caches.positions_by_id.size() + 2) {
        // Half full at most: the table doubles and takes every set again.
        slots.assign(std::max<std::size_t>(256, 2 * slots.size()), 0);
        caches.numbered_ids.resize(slots.size());
        for (std::size_t id = 0; id < caches.positions_by_id.size(); ++id) {
            const std::uint32_t kept = caches.positions_by_id[id];
            std::size_t slot = slot_of(kept, slots.size());
            while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = kept;
            caches.numbered_ids[slot] = static_cast<std::uint16_t>(id);
        }
    }
    std::size_t slot = slot_of(choices, slots.size());
    for (; slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1)) {
        if (slots[slot] == choices) return caches.numbered_ids[slot];
    }
    if (caches.positions_by_id.size() >= StepColumn::unnumbered_id) return StepColumn::unnumbered_id;
    const auto id = static_cast<std::uint16_t>(caches.positions_by_id.size());
    caches.positions_by_id.push_back(choices);
    slots[slot] = choices;
    caches.numbered_ids[slot] = id;
    return id;
}

struct ColumnChoices {
    std::uint32_t choices;
    std::uint16_t positions_id;
};

// The choices of a lone pitch, worked out the first time it is met.
[[gnu::noinline]] void survey_lone(PlayableState& playable, const StringVectors& strings, std::uint8_t pitch)
{
    LonePitch& lone = playable.caches.lone[pitch];
    lone.choices = search_choices(key_of_pitch(pitch), playable.tables, strings);
    lone.positions_id = number_positions(playable.caches, lone.choices);
}

// A chord of up to six pitches in one word: its pitches, then their number.
std::uint64_t packed_chord(const SmallChord& chord)
{
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < chord.count; ++i) packed = packed << 8 | chord.pitches[i];
    return packed << 8 | chord.count;
}

// The choices of a chord's set of pitches: for a chord of up to six, by the
// short way where it serves, else by the search.
std::uint32_t chord_choices_of(const PlayableTables& tables, const StringVectors& strings, const PitchKey& key,
                               const std::optional<SmallChord>& chord)
{
    const auto short_way = chord ? small_chord_choices(*chord, tables) : std::nullopt;
    return short_way ? *short_way : search_choices(key, tables, strings);
}

// The choices kept in `table` by the word `chord`, worked out by
// `work_out` the first time that word is met in its slot.
template <typename WorkOut>
[[gnu::always_inline]] inline ColumnChoices kept_by_word(PlayableCaches& caches, std::vector<KeptSmallChord>& table,
                                                         std::uint64_t chord, WorkOut work_out)
{
    if (table.size() < caches.table_slots) table.assign(caches.table_slots, KeptSmallChord{});
    KeptSmallChord& kept = table[((chord * 0x9E3779B97F4A7C15ULL) >> 40) & (table.size() - 1)];
    if (kept.chord != chord) {
        const std::uint32_t choices = work_out();
        kept = {chord, choices, number_positions(caches, choices)};
    }
    return {kept.choices, kept.positions_id};
}

// The choices of a chord's set of pitches, kept by its pitches.
[[gnu::noinline]] ColumnChoices chord_choices(PlayableState& playable, const StringVectors& strings,
                                              const PitchKey& key)
{
    PlayableCaches& caches = playable.caches;
    // Most chords lie within the lowest 64 pitches: kept by that word itself,
    // they are found without picking their pitches out.
    if ((key.bits[1] | key.bits[2]) == 0) {
        return kept_by_word(caches, caches.low_chords, key.bits[0],
                            [&] { return chord_choices_of(playable.tables, strings, key, small_chord(key)); });
    }
    if (const auto chord = small_chord(key)) {
        return kept_by_word(caches, caches.small_chords, packed_chord(*chord),
                            [&] { return chord_choices_of(playable.tables, strings, key, chord); });
    }
    make_tables(caches);
    // Two slots a key: the one met last first, so that two keys of one hash
    // met in turn do not push each other out.
    KeptChoices* const pair = &caches.choices[hash_of(key) & (caches.choices.size() - 2)];
    if (pair[0].key == key && pair[0].choices != 0) return {pair[0].choices, pair[0].positions_id};
    if (pair[1].key != key || pair[1].choices == 0) {
        const std::uint32_t choices = search_choices(key, playable.tables, strings);
        pair[1] = {key, choices, number_positions(caches, choices)};
    }
    std::swap(pair[0], pair[1]);
    return {pair[0].choices, pair[0].positions_id};
}

// Once a column: the lone pitch's way is kept apart from the chords'.
[[gnu::always_inline]] inline ColumnChoices choices_of(PlayableState& playable, const StringVectors& strings,
                                                       const ColumnNotes& column)
{
    if (column.lone == no_pitch) return chord_choices(playable, strings, column.key);
    const LonePitch& lone = playable.caches.lone[column.lone];
    if (lone.choices == 0) survey_lone(playable, strings, column.lone);
    return {lone.choices, lone.positions_id};
}

// The frets as printing uses them, each string's pitch beside them.
ShownFingering shown_fingering(const PlayableTables& tables, const StringFrets& frets)
{
    ShownFingering shown{0, 0};
    for (std::size_t st = string_count; st-- > 0;) {
        const std::int8_t fret = frets[st];
        shown.frets = shown.frets << 8 | static_cast<std::uint8_t>(fret);
        shown.pitches =
            shown.pitches << 8 | (fret < 0 ? no_pitch : tables.string_pitch[st][static_cast<std::size_t>(fret)]);
    }
    shown.frets |= bytes_past_the_strings;
    shown.pitches |= bytes_past_the_strings;
    return shown;
}

// The first string that sounds `pitch` in `fingering`, or string_count.
std::size_t string_sounding(const ShownFingering& fingering, std::uint8_t pitch)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t diff = fingering.pitches ^ (pitch * ones);
    // The top bit of diff's lowest zero byte is set here (those above it may be too).
    const std::uint64_t zeros = (diff - ones) & ~diff & (ones << 7);
    return zeros == 0 ? string_count : static_cast<std::size_t>(std::countr_zero(zeros) / 8);
}

// The fingering of a lone pitch from `position` (with `rank` in place),
// worked out the first time it is needed.
[[gnu::noinline]] void finger_lone(PlayableState& playable, const StringVectors& strings, std::uint8_t pitch,
                                   std::uint32_t rank, std::uint8_t position)
{
    LonePitch& lone = playable.caches.lone[pitch];
    lone.fingerings[position] = shown_fingering(
        playable.tables, search_fingering(key_of_pitch(pitch), playable.tables, strings, rank, position));
    lone.fingered |= 1U << position;
}

// A chord's fingering from `position`: worked out at once for a chord of up
// to six pitches, else kept by its key and the position.
[[gnu::noinline]] ShownFingering chord_fingering(PlayableState& playable, const StringVectors& strings,
                                                 const PitchKey& key, std::uint32_t rank, std::uint8_t position)
{
    if (const auto chord = small_chord(key))
        return small_chord_fingering(*chord, rank >> rank_shift, playable.tables, playable.caches.kept_strings,
                                     strings, position);
    make_tables(playable.caches);
    const std::uint64_t hash = hash_of(key) + position * 0x9E3779B97F4A7C15ULL;
    // Two slots a key and position, as for the choices.
    KeptFingering* const pair =
        &playable.caches.fingerings[(hash ^ (hash >> 29)) & (playable.caches.fingerings.size() - 2)];
    if (pair[0].key != key || pair[0].position != position) {
        if (pair[1].key != key || pair[1].position != position)
            pair[1] = {key, position, search_fingering(key, playable.tables, strings, rank, position)};
        std::swap(pair[0], pair[1]);
    }
    return shown_fingering(playable.tables, pair[0].frets);
}

// The fingering the plan gave a column.
[[gnu::always_inline]] inline ShownFingering fingering_of(PlayableState& playable, const StringVectors& strings,
                                                          const ColumnNotes& column, PlannedColumn planned)
{
    const std::uint8_t position = planned.position();
    const std::uint32_t rank = planned.rank() << rank_shift;
    if (column.lone == no_pitch) return chord_fingering(playable, strings, column.key, rank, position);
    const LonePitch& lone = playable.caches.lone[column.lone];
    if (((lone.fingered >> position) & 1U) == 0) finger_lone(playable, strings, column.lone, rank, position);
    return lone.fingerings[position];
}

bool needs_hand(std::uint32_t choices) { return (choices & open_bit) == 0; }

// Where the way back finds a column's position, given its kind of step and
// the steps noted up to it. A column that allows every position has the hand
// where the column after it does; one that allows the last positions, where
// the last step left it.
std::uint16_t position_slot(StepKind kind, std::size_t steps)
{
    // Looked up rather than branched on: a track's columns fall into the
    // kinds at random.
    struct Slot {
        std::uint16_t steps_mask;
        std::uint16_t slot;
    };
    static constexpr std::array<Slot, 4> slots{{{0xFFFF, 0}, {0xFFFF, 0}, {0, follows_slot}, {0, open_slot}}};
    return static_cast<std::uint16_t>((steps & slots[kind].steps_mask) | slots[kind].slot);
}

// A column of one note.
[[gnu::always_inline]] inline ColumnNotes lone_column(std::uint8_t pitch)
{
    return {1, {}, pitch < pitch_below_strings ? pitch : no_pitch, pitch == pitch_below_strings};
}

// A column of more notes: the first one's pitch, then the notes from `it`
// on with no time before them; `it` moves past them.
[[gnu::noinline]] ColumnNotes chord_column(const PlayableTables& tables, std::uint8_t first,
                                           NoteStore::const_iterator& it, NoteStore::const_iterator end)
{
    ColumnNotes column = lone_column(first);
    if (column.lone != no_pitch) add_pitch(column.key, column.lone);
    bool several = false;
    do {
        const std::uint8_t pitch = tables.note_pitch[(*it).note];
        if (pitch < pitch_below_strings) {
            add_pitch(column.key, pitch);
            several = several || (column.lone != no_pitch && column.lone != pitch);
            column.lone = pitch;
        }
        if (pitch != pitch_below_strings) column.all_below = false;
        ++column.notes;
        ++it;
    } while (it != end && (*it).dt == 0);
    if (several) column.lone = no_pitch;
    return column;
}

// Calls visit for each column of the track: a note and the notes after it
// with no time between, as print_track lays them out. The callers mark their
// visit always_inline: run once a column, a call would cost more than its work.
template <typename Visit>
[[gnu::always_inline]] inline void walk_columns(const PlayableTables& tables, const NoteStore& notes, Visit visit)
{
    const NoteStore::const_iterator end = notes.end();
    for (NoteStore::const_iterator it = notes.begin(); it != end;) {
        const std::uint8_t first = tables.note_pitch[(*it).note];
        ++it;
        // Most columns hold one note, which needs no set of pitches.
        if (it == end || (*it).dt != 0)
            visit(lone_column(first));
        else
            visit(chord_column(tables, first, it, end));
    }
}

// `when ? a : b` without a branch, for choices that a track's columns take
// at random, where a branch costs more than working out both. Spelled with
// masks: the compiler turns a plain choice into a branch.
template <typename Unsigned>
[[gnu::always_inline]] inline Unsigned pick_without_branch(bool when, Unsigned a, Unsigned b)
{
    static_assert(std::is_unsigned_v<Unsigned>);
    const auto mask = static_cast<Unsigned>(Unsigned{0} - Unsigned{when});
    return static_cast<Unsigned>((a & mask) | (b & ~mask));
}

// The steps the hand takes over a segment of columns: what each column
// allows is noted first, then the steps not left out are made one after
// another, so that noting them does not branch on which columns step, which
// is as random as the music.
class SegmentSteps {
public:
    explicit SegmentSteps(std::uint32_t* steps) : steps_(steps) {}

    // Returns the column's kind of step. A column that allows just the
    // positions the hand last moved for leaves them the last, as a step for
    // it would: so the next column need not wait for the comparison.
    [[gnu::always_inline]] StepKind note(std::uint32_t choices, std::uint32_t& last_moved)
    {
        const std::uint32_t allowed = choices & position_bits;
        const bool open = !needs_hand(choices);
        const bool every = allowed == position_bits;
        const bool same = allowed == last_moved;
        const bool needs_step = !open & !every;
        steps_[taken_] = allowed;
        taken_ += static_cast<std::size_t>(needs_step & !same);
        last_moved = pick_without_branch(needs_step, allowed, last_moved);
        // The first that holds, open strings first, looked up from the three.
        static constexpr std::array<StepKind, 8> kinds{step_taken,   same_positions, every_position, every_position,
                                                       open_strings, open_strings,   open_strings,   open_strings};
        return kinds[static_cast<unsigned>(open) << 2 | static_cast<unsigned>(every) << 1 |
                     static_cast<unsigned>(same)];
    }

    // Notes a column's step again, its kind known.
    [[gnu::always_inline]] void note(std::uint32_t choices, StepKind kind)
    {
        steps_[taken_] = choices & position_bits;
        taken_ += static_cast<std::size_t>(kind == step_taken);
    }

    std::size_t noted() const { return taken_; }

    // Makes the next step noted, if one is left, or all that are left, on
    // `hand`. Going forward only the costs are wanted: the sources are dropped.
    [[gnu::always_inline]] void make_next(HandSteps& hand)
    {
        HandSources unkept;
        if (made_ < taken_) hand.step(steps_[made_++], unkept);
    }
    void make_rest(HandSteps& hand)
    {
        HandSources unkept;
        for (; made_ < taken_; ++made_) hand.step(steps_[made_], unkept);
    }

    void clear() { taken_ = made_ = 0; }

    // Makes the steps noted from `costs`, keeping each step's sources;
    // returns how many.
    std::size_t make_keeping_sources(const HandCosts& costs, HandSources* sources) const
    {
        HandSteps hand(costs);
        for (std::size_t step = 0; step < taken_; ++step) hand.step(steps_[step], sources[step]);
        return taken_;
    }

private:
    std::uint32_t* steps_;
    std::size_t taken_ = 0;
    std::size_t made_ = 0;
};

// Forward over the track: each column's kind of step and the number of the
// choices it allows into the plan, and the hand's costs after the last
// column, with a checkpoint every segment_columns columns. A segment's steps
// are made while the walk notes the next one's, one a column: each step
// waits for the one before, and the walk's own work fills the wait.
// Out of line, as plan_backward: run once a track, shared by printing and placing.
[[gnu::noinline]] void plan_forward(PlayableState& playable, const StringVectors& strings, const NoteStore& notes,
                                    HandCosts& costs)
{
    TrackPlanning& track = playable.track;
    PlanCheckpoint first;
    first.costs.fill(0);                      // the hand starts wherever the first column wants it
    std::uint32_t last_moved = position_bits; // costs all alike: as after a column that allows every position
    track.checkpoints.clear();
    track.checkpoints.push_back(first);
    track.plan.start(notes.size()); // a column has a note at least
    track.unnumbered.clear();
    track.segment_steps.resize(2 * segment_columns);
    SegmentSteps noting(track.segment_steps.data());
    SegmentSteps making(track.segment_steps.data() + segment_columns);
    HandSteps hand(first.costs);
    walk_columns(
        playable.tables, notes, [&](const ColumnNotes& column) __attribute__((always_inline)) {
            StepColumn step = StepColumn::unplayed();
            if (shown(column)) {
                const ColumnChoices choices = choices_of(playable, strings, column);
                if (choices.positions_id == StepColumn::unnumbered_id) track.unnumbered.push_back(choices.choices);
                step = StepColumn(noting.note(choices.choices, last_moved), choices.positions_id);
            }
            making.make_next(hand);
            track.plan.add(step);
            if (track.plan.size() % segment_columns == 0) {
                // The segment before is made: the one that ends here starts from its costs.
                making.make_rest(hand);
                track.checkpoints.back().costs = hand.costs();
                std::swap(noting, making);
                noting.clear();
                track.checkpoints.push_back({{}, track.unnumbered.size()});
            }
        });
    making.make_rest(hand);
    track.checkpoints.back().costs = hand.costs();
    noting.make_rest(hand);
    costs = hand.costs();
}

// Backward, a segment at a time from the last: works the hand's steps over
// the segment out again from its checkpoint, keeping where the hand came from
// at each, follows the hand back through them from the position the segment
// after it started from, then puts each column's position into the plan
// beside its rank. Following the hand back, one lookup a step that waits for
// the one before, goes along with noting the steps of the segment before.
[[gnu::noinline]] void plan_backward(PlayableState& playable, const HandCosts& final_costs)
{
    TrackPlanning& track = playable.track;
    TrackPlan& plan = track.plan;
    const std::size_t columns = plan.size();
    const std::vector<PlanCheckpoint>& checkpoints = track.checkpoints;
    track.segment_sources.resize(segment_columns);
    HandSources* const sources = track.segment_sources.data();
    std::size_t position = static_cast<std::size_t>(std::min_element(final_costs.begin(), final_costs.end()) -
                                                    final_costs.begin()); // the lowest cheapest
    track.position_slots.assign(TracedColumn::slots, 0);
    std::uint8_t* const position_at = track.position_slots.data();
    position_at[open_slot] = open_position;
    position_at[follows_slot] = static_cast<std::uint8_t>(position);

    SegmentSteps steps(track.segment_steps.data());
    std::size_t unnumbered = 0;
    // Notes column i's step again, and traces it: its rank and the slot of its position.
    const auto note_again = [&](std::size_t i) __attribute__((always_inline))
    {
        const StepColumn step = plan.step(i);
        if (!step.numbered()) [[unlikely]] {
            if (!step.played()) {
                plan.trace(i, TracedColumn::unplayed());
                return;
            }
        }
        const std::uint32_t choices =
            step.numbered() ? playable.caches.positions_by_id[step.choices_id()] : track.unnumbered[unnumbered++];
        steps.note(choices, step.kind());
        plan.trace(i, TracedColumn(choices >> rank_shift, position_slot(step.kind(), steps.noted())));
    };
    std::size_t step = 0; // the steps of the segment at hand not yet followed back
    const auto follow_back = [&] {
        position_at[step] = static_cast<std::uint8_t>(position);
        position = sources[step - 1][position];
        --step;
    };

    std::size_t segment = checkpoints.size() - 1;
    unnumbered = checkpoints[segment].unnumbered;
    for (std::size_t i = segment * segment_columns; i < columns; ++i) note_again(i);
    step = steps.make_keeping_sources(checkpoints[segment].costs, sources);
    for (;; --segment) {
        const std::size_t start = segment * segment_columns;
        const std::size_t end = std::min(columns, start + segment_columns);
        steps.clear();
        if (segment > 0) {
            unnumbered = checkpoints[segment - 1].unnumbered;
            for (std::size_t i = start - segment_columns; i < start; ++i) {
                if (step > 0) follow_back();
                note_again(i);
            }
        }
        while (step > 0) follow_back();
        position_at[0] = static_cast<std::uint8_t>(position);
        for (std::size_t i = end; i-- > start;) {
            const TracedColumn traced = plan.traced(i);
            const std::uint8_t shown_at = position_at[traced.slot()];
            // The column before has the hand here, unless open strings or none play this one.
            position_at[slot_for_column_before(traced.slot())] = shown_at;
            plan.plan(i, PlannedColumn(traced.rank(), shown_at));
        }
        if (segment == 0) break;
        step = steps.make_keeping_sources(checkpoints[segment - 1].costs, sources);
    }
}

// Where the plan put each note of a column, one note a step from `it`, and
// how many it could not show.
[[gnu::always_inline]] inline void place_column(PlayableState& playable, const StringVectors& strings,
                                                const ColumnNotes& column, PlannedColumn planned,
                                                NoteStore::const_iterator& it, NotePlacement*& placed,
                                                std::uint64_t& not_shown)
{
    ShownFingering fingering; // no string played
    NotShown failed = column.all_below ? NotShown::below_lowest_string : NotShown::out_of_reach;
    if (shown(column)) {
        fingering = fingering_of(playable, strings, column, planned);
        failed = NotShown::hand_full;
    }
    unsigned sounding = 0; // the strings an earlier note of the column sounds
    for (std::size_t n = 0; n < column.notes; ++n, ++it, ++placed) {
        const std::uint8_t pitch = playable.tables.note_pitch[(*it).note];
        const std::size_t st = pitch < pitch_below_strings ? string_sounding(fingering, pitch) : string_count;
        if (st == string_count) {
            ++not_shown;
            *placed = {-1, -1, failed};
            continue;
        }
        const bool unison = ((sounding >> st) & 1U) != 0;
        sounding |= 1U << st;
        *placed = {static_cast<std::int8_t>(st), fingering.fret(st), unison ? NotShown::unison : NotShown::shown};
    }
}

} // namespace

const TrackPlan& plan_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                                     const NoteStore& notes)
{
    if (!playable.tables.prepared) {
        prepare_pitches(playable.tables, settings.fit_fret != 0, strings);
        playable.caches.lone.assign(playable.tables.pitch_count, LonePitch{});
    }
    size_tables(playable.caches, notes.size());
    HandCosts costs{};
    plan_forward(playable, strings, notes, costs);
    plan_backward(playable, costs);
    return playable.track.plan;
}

void place_track_playable(PlayableState& playable, const Settings& settings, const StringVectors& strings,
                          const NoteStore& notes, TrackPlacement& placement)
{
    placement.not_shown = 0;
    placement.notes.resize(notes.size());
    if (notes.empty()) return;
    const TrackPlan& plan = plan_track_playable(playable, settings, strings, notes);

    std::size_t column = 0;
    NoteStore::const_iterator it = notes.begin();
    NotePlacement* placed = placement.notes.data();
    walk_columns(
        playable.tables, notes, [&](const ColumnNotes& notes_of_column) __attribute__((always_inline)) {
            place_column(playable, strings, notes_of_column, plan.planned(column++), it, placed, placement.not_shown);
        });
}

} // namespace fretscribe
