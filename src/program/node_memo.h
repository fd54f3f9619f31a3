// An open-addressing map from 64-bit keys to diagram nodes, without an
// allocation per entry: the memo of the decision diagram operations.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class NodeMemo {
public:
    NodeMemo();
    std::optional<std::uint32_t> find(std::uint64_t key) const;
    void insert(std::uint64_t key, std::uint32_t node); // a key present keeps its node

private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t node;
    };
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    std::size_t slotOf(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
