#pragma once
// The playable fingering's plan for a track: one 16-bit word a column, which
// the planning stages rewrite in place, each in an encoding of its own. Going
// forward a column holds its kind of hand step and the number of its choices;
// going back, its rank and where its hand position is looked up; planned, its
// rank and hand position. Each encoding is a type, and the plan hands out and
// takes in only those types.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fretscribe {

// A hand step's kind: the column needs one; it allows just the positions the
// hand last moved for; it allows every position; open strings alone play it.
// A column of the last three kinds changes none of the costs the column after
// it starts from: its step is left out, forward and back.
enum StepKind : unsigned { step_taken, same_positions, every_position, open_strings };

// Going forward: a column's kind of step and the number the run gave its
// choices, or a mark that no string plays any of its notes.
class StepColumn {
public:
    // The number given to choices once the run has numbered as many as it can.
    static constexpr std::uint16_t unnumbered_id = (1U << 14) - 2;

    constexpr StepColumn(StepKind kind, std::uint16_t choices_id)
        : bits_(static_cast<std::uint16_t>(kind << kind_shift | choices_id))
    {
    }
    static constexpr StepColumn unplayed() { return StepColumn(0xFFFF); }

    constexpr bool played() const { return bits_ != unplayed().bits_; }
    constexpr StepKind kind() const { return static_cast<StepKind>(bits_ >> kind_shift); }
    constexpr std::uint16_t choices_id() const { return bits_ & id_bits; }
    // Numbered, or unplayed: the uncommon cases, told apart by one compare.
    constexpr bool numbered() const { return choices_id() < unnumbered_id; }

private:
    friend class TrackPlan;
    static constexpr int kind_shift = 14;
    static constexpr std::uint16_t id_bits = (1U << kind_shift) - 1;
    constexpr explicit StepColumn(std::uint16_t bits) : bits_(bits) {}
    std::uint16_t bits_;
};
static_assert(StepColumn::unnumbered_id < (StepColumn::unplayed().choices_id()));

// Going back: a column's rank and the slot its hand position is looked up in.
class TracedColumn {
public:
    static constexpr std::size_t slots = 2048;
    // The slot of a column no string plays, above every other.
    static constexpr std::uint16_t unplayed_slot = slots - 1;

    constexpr TracedColumn(std::uint32_t rank, std::uint16_t slot)
        : bits_(static_cast<std::uint16_t>(rank << rank_shift | slot))
    {
    }
    static constexpr TracedColumn unplayed() { return TracedColumn(0xFFFF); }

    constexpr std::uint32_t rank() const { return bits_ >> rank_shift; }
    constexpr std::uint16_t slot() const { return bits_ & (slots - 1); }

private:
    friend class TrackPlan;
    static constexpr int rank_shift = 11;
    constexpr explicit TracedColumn(std::uint16_t bits) : bits_(bits) {}
    std::uint16_t bits_;
};
static_assert(std::size_t{1} << 11 == TracedColumn::slots);
static_assert(TracedColumn::unplayed().slot() == TracedColumn::unplayed_slot);
static_assert(((4 * 6 + 3) << 11) <= 0xFFFF); // the highest rank

// Planned: a column's rank and its hand position (index 0 to 16, or 17 for
// open strings alone), from which printing looks its fingering up.
class PlannedColumn {
public:
    constexpr PlannedColumn(std::uint32_t rank, std::uint8_t position)
        : bits_(static_cast<std::uint16_t>(rank << rank_shift | position))
    {
    }

    constexpr std::uint32_t rank() const { return bits_ >> rank_shift; }
    constexpr std::uint8_t position() const { return static_cast<std::uint8_t>(bits_ & position_bits); }
    constexpr bool operator==(const PlannedColumn&) const = default;

private:
    friend class TrackPlan;
    static constexpr int rank_shift = 5;
    static constexpr std::uint16_t position_bits = (1U << rank_shift) - 1;
    constexpr explicit PlannedColumn(std::uint16_t bits) : bits_(bits) {}
    std::uint16_t bits_;
};

// The plan's words, by column. Each stage reads the encoding the stage
// before wrote and writes its own over it.
class TrackPlan {
public:
    void start(std::size_t most_columns)
    {
        words_.clear();
        words_.reserve(most_columns);
    }
    std::size_t size() const { return words_.size(); }

    void add(StepColumn column) { words_.push_back(column.bits_); }
    StepColumn step(std::size_t column) const { return StepColumn(words_[column]); }

    void trace(std::size_t column, TracedColumn traced) { words_[column] = traced.bits_; }
    TracedColumn traced(std::size_t column) const { return TracedColumn(words_[column]); }

    void plan(std::size_t column, PlannedColumn planned) { words_[column] = planned.bits_; }
    PlannedColumn planned(std::size_t column) const { return PlannedColumn(words_[column]); }

private:
    std::vector<std::uint16_t> words_;
};

} // namespace fretscribe
