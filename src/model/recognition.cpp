/*
 * Maps description lines to block types and signal kinds. It scans fixed tables in order, takes
 * the first entry whose word the line contains, and falls back to a given code when none matches.
 */
#include "model/recognition.h"

#include <array>
#include <utility>

namespace {

template <class Code, std::size_t N>
Code FirstContained(TextView line, const std::array<std::pair<TextView, Code>, N>& table, Code none)
{
    // Table order decides overlaps. A line with both "КСД-1" and "КРЛ-2" gives 1, and "КСД-12"
    // also gives 1 because it contains "КСД-1".
    for (const auto& [word, code] : table)
        if (Contains(line, word))
            return code;
    return none;
}

constexpr std::array<std::pair<TextView, BlockType>, 14> kBlockTypes = {{
    {u"КСД-1", BlockType{1}},
    {u"КСД-2", BlockType{2}},
    {u"КСД-3", BlockType{3}},
    {u"КСД-4", BlockType{4}},
    {u"КВД-1", BlockType{10}},
    {u"КВД-2", BlockType{11}},
    {u"КРЛ-1", BlockType{5}},
    {u"КРЛ-2", BlockType{6}},
    {u"КРЛ-3", BlockType{7}},
    {u"КРЛ-4", BlockType{8}},
    {u"КРЛ-5", BlockType{9}},
    {u"КЦУ", BlockType::controlBlock},
    {u"КНП", BlockType::auxiliaryKnp},
    {u"КПИ", BlockType::auxiliaryKpi},
}};

// "Запрет АПВ" is tested before "Запрет АВР" and yields 5.
constexpr std::array<std::pair<TextView, SignalKind>, 6> kSignalKinds = {{
    {u"ВОД", SignalKind::sensor},
    {u"МТЗ", SignalKind::tripInput},
    {u"ЗМН", SignalKind::tripInput},
    {u"Откл", SignalKind::trip},
    {u"Запрет АПВ", SignalKind::recloseBlock},
    {u"Запрет АВР", SignalKind::transferBlock},
}};

} // namespace

BlockType RecogniseBlockType(TextView line)
{
    return FirstContained(line, kBlockTypes, BlockType::unrecognised);
}

SignalKind RecogniseSignalKind(TextView line)
{
    return FirstContained(line, kSignalKinds, SignalKind::none);
}

bool BlockTypeGetsAddress(BlockType type)
{
    // Underlying codes are compared, so any code from 1 to 11 is true whether named or not, and 0,
    // 12, 16, 17 and 255 are false.
    return type >= BlockType::sensorBlock1 && type <= BlockType::inputBlock2;
}
