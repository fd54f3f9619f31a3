#include "model/recognition.h"

#include <array>
#include <utility>

namespace {

template <std::size_t N>
std::uint8_t FirstContained(TextView line, const std::array<std::pair<TextView, std::uint8_t>, N>& table,
                            std::uint8_t none)
{
    for (const auto& [word, code] : table)
        if (Contains(line, word))
            return code;
    return none;
}

constexpr std::array<std::pair<TextView, std::uint8_t>, 14> kBlockTypes = {{
    {u"КСД-1", 1}, {u"КСД-2", 2}, {u"КСД-3", 3}, {u"КСД-4", 4},
    {u"КВД-1", 10}, {u"КВД-2", 11},
    {u"КРЛ-1", 5}, {u"КРЛ-2", 6}, {u"КРЛ-3", 7}, {u"КРЛ-4", 8}, {u"КРЛ-5", 9},
    {u"КЦУ", 12}, {u"КНП", 16}, {u"КПИ", 17},
}};

// "Запрет АПВ" is tested before "Запрет АВР" and yields 5.
constexpr std::array<std::pair<TextView, std::uint8_t>, 6> kSignalKinds = {{
    {u"ВОД", 1}, {u"МТЗ", 2}, {u"ЗМН", 2}, {u"Откл", 3}, {u"Запрет АПВ", 5}, {u"Запрет АВР", 4},
}};

} // namespace

std::uint8_t RecogniseBlockType(TextView line)
{
    return FirstContained(line, kBlockTypes, BlockType::Unrecognised);
}

std::uint8_t RecogniseSignalKind(TextView line)
{
    return FirstContained(line, kSignalKinds, SignalKind::None);
}

bool BlockTypeGetsAddress(std::uint8_t type)
{
    return type >= 1 && type <= 11;
}
