// A list of texts kept in the program's list order (CompareListTexts); a new
// entry goes after the entries equal to it.
#pragma once

#include "text/text.h"

#include <optional>
#include <vector>

class SortedTextList {
public:
    std::size_t add(const Text& text); // returns the new entry's index
    void removeAt(std::size_t index);
    std::size_t replaceAt(std::size_t index, const Text& text); // re-sorted; returns the new index
    void clear() { items_.clear(); }
    std::optional<std::size_t> indexOf(TextView text) const; // first whole-text equal entry

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Text& operator[](std::size_t index) const { return items_.at(index); }
    const std::vector<Text>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Text> items_;
};
