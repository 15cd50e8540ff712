#pragma once
// A track's notes in file order, four bytes a note: a file may hold millions
// of notes, and every page they fill is a page the system must clear and hand
// over, which costs more than packing and unpacking them.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "music/block_store.h"

namespace fretscribe {

// The marks a note can carry (a space: none), by their codes in a stored note.
inline constexpr std::string_view note_marks = " ACPVW";

// One stored note: the low 16 bits of its delta time, the note, and one byte
// that holds the channel (1 to 16, kept as 0 to 15), the code of its mark and
// whether the delta time is long. A long one (65536 ticks or more, rare: a
// rest of many bars) keeps its high 16 bits in the track's store.
struct atom_node {
    std::uint16_t dt_low = 0;
    std::uint8_t note = 0;
    std::uint8_t packed = 0;

    static constexpr std::uint8_t channel_bits = 0x0F;
    static constexpr std::uint8_t mark_bits = 0x70;
    static constexpr std::uint8_t long_dt_bit = 0x80;
    static constexpr std::uint8_t long_and_channel_bits = long_dt_bit | channel_bits;

    std::uint8_t channel() const { return static_cast<std::uint8_t>((packed & channel_bits) + 1); }
    char special() const { return note_marks[static_cast<std::size_t>((packed & mark_bits) >> 4)]; }
    bool long_dt() const { return (packed & long_dt_bit) != 0; }
    // A character that is not one of the marks leaves none.
    void set_special(char special)
    {
        std::size_t code = note_marks.find(special);
        if (code == std::string_view::npos) code = 0;
        packed = static_cast<std::uint8_t>((packed & long_and_channel_bits) | (code << 4));
    }
};
using ATOM_NODE = atom_node;

// A stored note as whoever walks the store sees it.
struct stored_note {
    std::uint32_t dt;
    std::uint8_t note;
    std::uint8_t channel;
    char special;
};

class NoteStore {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = stored_note;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = stored_note;

        const_iterator() = default;
        stored_note operator*() const
        {
            const atom_node& atom = *atom_;
            std::uint32_t dt = atom.dt_low;
            if (atom.long_dt()) dt |= std::uint32_t{*dt_high_} << 16;
            return {dt, atom.note, atom.channel(), atom.special()};
        }
        const_iterator& operator++()
        {
            if (atom_->long_dt()) ++dt_high_;
            ++atom_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return atom_ == other.atom_; }

    private:
        friend class NoteStore;
        const_iterator(BlockStore<atom_node>::const_iterator atom, const std::uint16_t* dt_high)
            : atom_(atom), dt_high_(dt_high)
        {
        }

        BlockStore<atom_node>::const_iterator atom_;
        const std::uint16_t* dt_high_ = nullptr;
    };

    // Stores a note at the end (the channel 1 to 16); may throw std::bad_alloc.
    atom_node& push_back(std::uint32_t dt, std::uint8_t note, std::uint8_t channel)
    {
        const bool long_dt = dt > 0xFFFFU;
        if (long_dt) dt_high_.push_back(static_cast<std::uint16_t>(dt >> 16));
        const auto packed = static_cast<std::uint8_t>(((channel - 1U) & atom_node::channel_bits) |
                                                      (long_dt ? atom_node::long_dt_bit : 0U));
        return atoms_.push_back(atom_node{static_cast<std::uint16_t>(dt & 0xFFFFU), note, packed});
    }

    bool empty() const { return atoms_.empty(); }
    std::size_t size() const { return atoms_.size(); }
    const atom_node& back() const { return atoms_.back(); }

    const_iterator begin() const { return {atoms_.begin(), dt_high_.data()}; }
    const_iterator end() const { return {atoms_.end(), nullptr}; }

private:
    BlockStore<atom_node> atoms_;
    std::vector<std::uint16_t> dt_high_; // of the long delta times, in order
};

} // namespace fretscribe
