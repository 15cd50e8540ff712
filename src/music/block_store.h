#pragma once
// A growable sequence kept in blocks that never move: appending copies
// nothing, an element stays where it is once stored, and a block holds
// thousands of elements, so that storing a million of them asks the heap a
// few hundred times. Blocks start small and double, so that a short sequence
// costs little.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace fretscribe {

template <typename T>
class BlockStore {
    struct Block {
        std::unique_ptr<T[]> elements;
        std::size_t capacity;
    };

public:
    static constexpr std::size_t first_block = 16;
    static constexpr std::size_t largest_block = 8192;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return *current_; }
        pointer operator->() const { return current_; }
        const_iterator& operator++()
        {
            // Only the last block's end is ever reached: the end of the sequence.
            if (++current_ == block_end_ && block_ != last_) {
                ++block_;
                current_ = block_->elements.get();
                block_end_ = current_ + block_->capacity;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return current_ == other.current_; }

    private:
        friend class BlockStore;
        const_iterator(const Block* block, const Block* last, const T* current)
            : block_(block), last_(last), current_(current),
              block_end_(block == nullptr ? nullptr : block->elements.get() + block->capacity)
        {
        }

        const Block* block_ = nullptr;
        const Block* last_ = nullptr;
        const T* current_ = nullptr;
        const T* block_end_ = nullptr;
    };

    // Stores a copy of `element` at the end; may throw std::bad_alloc.
    T& push_back(const T& element)
    {
        if (next_ == block_end_) add_block();
        *next_ = element;
        return *next_++;
    }

    // A block is added only to take an element, so a store with one is not empty.
    bool empty() const { return blocks_.empty(); }
    std::size_t size() const
    {
        if (blocks_.empty()) return 0;
        std::size_t count = static_cast<std::size_t>(next_ - blocks_.back().elements.get());
        for (std::size_t b = 0; b + 1 < blocks_.size(); ++b) count += blocks_[b].capacity;
        return count;
    }
    const T& back() const { return next_[-1]; }
    T& back() { return next_[-1]; }

    const_iterator begin() const
    {
        if (blocks_.empty()) return {};
        return {blocks_.data(), &blocks_.back(), blocks_.front().elements.get()};
    }
    const_iterator end() const
    {
        if (blocks_.empty()) return {};
        return {&blocks_.back(), &blocks_.back(), next_};
    }

private:
    // Default-initialised: a block's elements are written before they are read.
    static std::unique_ptr<T[]> allocate(std::size_t capacity)
    {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
        return std::make_unique_for_overwrite<T[]>(capacity);
#else
        // The same allocation, for C++ libraries that lack the helper (the
        // WebAssembly build's).
        return std::unique_ptr<T[]>(new T[capacity]);
#endif
    }

    void add_block()
    {
        const std::size_t capacity =
            blocks_.empty() ? first_block : std::min(2 * blocks_.back().capacity, largest_block);
        blocks_.push_back({allocate(capacity), capacity});
        next_ = blocks_.back().elements.get();
        block_end_ = next_ + capacity;
    }

    std::vector<Block> blocks_;
    T* next_ = nullptr; // where the next element goes, in the last block
    T* block_end_ = nullptr;
};

} // namespace fretscribe
