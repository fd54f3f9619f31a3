/*
 * Keeps items_ ordered by ListTextLess through binary insertion. Replacement removes and
 * re-inserts, so the order holds.
 */
#include "model/sorted_list.h"

#include "model/error_report.h"

#include <algorithm>

std::size_t SortedTextList::add(const Text& text)
{
    // upper_bound places a new text after the entries equal to it. With A, B, B, C in list order,
    // adding another B returns index 3.
    const auto at = std::upper_bound(items_.begin(), items_.end(), text,
                                     [](const Text& a, const Text& b) { return ListTextLess(a, b); });
    const auto index = static_cast<std::size_t>(at - items_.begin());
    items_.insert(at, text);
    return index;
}

void SortedTextList::removeAt(std::size_t index)
{
    if (index >= items_.size())
        throw ListIndexError(static_cast<long long>(index));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t SortedTextList::replaceAt(std::size_t index, const Text& text)
{
    // An out-of-range index throws before anything is added, leaving the list unchanged. The
    // returned index can differ from the given one.
    removeAt(index);
    return add(text);
}

std::optional<std::size_t> SortedTextList::indexOf(TextView text) const
{
    // This is a linear scan for exact equality, not a search by list order.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == text)
            return i;
    return std::nullopt;
}
