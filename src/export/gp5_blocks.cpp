#include "export/gp5_blocks.h"

#include <algorithm>
#include <cstring>

namespace fretscribe {
namespace {

constexpr std::size_t block_size = 1 << 20;
// A block holds this much room at least when a record starts in it.
constexpr std::size_t record_room = 1 << 16;

} // namespace

void Gp5Blocks::add_block(std::size_t capacity)
{
    Block block;
    // Left unset, as every byte is written before it is read (the web
    // module's library lacks make_unique_for_overwrite).
    block.bytes = std::unique_ptr<char[]>(new char[capacity]);
    block.capacity = capacity;
    blocks_.push_back(std::move(block));
}

void Gp5Blocks::begin_record()
{
    if (blocks_.empty() || blocks_.back().size + record_room > blocks_.back().capacity) add_block(block_size);
    records_.push_back({blocks_.size() - 1, blocks_.back().size});
}

void Gp5Blocks::move_record(std::size_t count)
{
    Start& start = records_.back();
    Block& old = blocks_[start.block];
    const std::size_t held = old.size - start.at;
    const char* from = old.bytes.get() + start.at;
    add_block(std::max(block_size, 2 * (held + count)));
    // add_block may have moved the blocks, not their bytes.
    std::memcpy(blocks_.back().bytes.get(), from, held);
    blocks_.back().size = held;
    blocks_[start.block].size = start.at;
    start = {blocks_.size() - 1, 0};
}

void Gp5Blocks::patch_first_int(std::int32_t value)
{
    const Start start = records_.back();
    char* at = blocks_[start.block].bytes.get() + start.at;
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t k = 0; k < 4; ++k) at[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
}

std::string_view Gp5Blocks::record(std::size_t index) const
{
    const Start start = records_[index];
    const Block& block = blocks_[start.block];
    const bool next_in_block = index + 1 < records_.size() && records_[index + 1].block == start.block;
    const std::size_t end = next_in_block ? records_[index + 1].at : block.size;
    return std::string_view(block.bytes.get() + start.at, end - start.at);
}

} // namespace fretscribe
