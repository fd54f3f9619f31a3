/*
 * Maps 64-bit keys to 32-bit node numbers in one flat vector with linear probing, where a slot
 * holding kFree is empty. find and insert share slotOf, which returns either the key's own slot or
 * the free slot where it would go. insert doubles the table before it could pass half full, so
 * every probe run ends at a free slot.
 */
#include "program/node_memo.h"

namespace {

constexpr std::size_t kFirstSize = 1024;

std::size_t Mix(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

} // namespace

NodeMemo::NodeMemo() : slots_(kFirstSize, Slot{kFree, 0}) {}

std::size_t NodeMemo::slotOf(std::uint64_t key) const
{
    // The mask works only because the size is a power of two: 1024 at first, then doubled by grow.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Mix(key) & mask;
    while (slots_[slot].key != kFree && slots_[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

std::optional<std::uint32_t> NodeMemo::find(std::uint64_t key) const
{
    const Slot& slot = slots_[slotOf(key)];
    return slot.key == key ? std::optional(slot.node) : std::nullopt;
}

void NodeMemo::insert(std::uint64_t key, std::uint32_t node)
{
    // Checked before the lookup, so a repeated key can still trigger growth. At 1024 slots the
    // 512th entry fits (2 × 512 = 1024), but the 513th doubles the table first.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    Slot& slot = slots_[slotOf(key)];
    if (slot.key == key)
        return;
    slot = {key, node};
    ++used_;
}

void NodeMemo::grow()
{
    // The old contents are swapped out and each occupied slot is reinserted by probing in the
    // doubled table; used_ stays the same.
    std::vector<Slot> old(2 * slots_.size(), Slot{kFree, 0});
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.key != kFree)
            slots_[slotOf(slot.key)] = slot;
}
