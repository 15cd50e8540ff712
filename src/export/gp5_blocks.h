#pragma once
// Records of bytes (a Guitar Pro file's measures of one track) kept in
// blocks of a megabyte, each record whole in one block, so that holding a
// whole file's worth never copies what is held and its writer fills room
// taken beforehand, without a test for each byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace fretscribe {

class Gp5Blocks {
public:
    // A new record, after the last.
    void begin_record();
    // Room for `count` more bytes of the record: to be filled, then handed
    // back with commit(). The room of an earlier call may move.
    char* room(std::size_t count)
    {
        Block& block = blocks_.back();
        if (block.size + count > block.capacity) move_record(count);
        return blocks_.back().bytes.get() + blocks_.back().size;
    }
    // The record now ends at `end`, within the room taken last.
    void commit(const char* end) { blocks_.back().size = static_cast<std::size_t>(end - blocks_.back().bytes.get()); }
    // Writes `value` over the record's first four bytes, little-endian.
    void patch_first_int(std::int32_t value);

    std::size_t count() const { return records_.size(); }
    std::string_view record(std::size_t index) const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    // Where a record starts: in which block, where in it.
    struct Start {
        std::size_t block = 0;
        std::size_t at = 0;
    };
    void add_block(std::size_t capacity);
    // The record open, to a new block with room for `count` more bytes.
    void move_record(std::size_t count);

    std::vector<Block> blocks_;
    std::vector<Start> records_;
};

} // namespace fretscribe
