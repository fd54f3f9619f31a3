// A block whose two outputs are hard to prove together: output 1 an OR of
// n sensors x1 … xn, output 2 an OR of n pairs (x1 AND y1) … (xn AND yn).
// A decision diagram whose inputs stand in the order x1 … xn y1 … yn needs
// 2^n nodes for the second; one in the order x1 y1 x2 y2 … needs 2n.
#pragma once

#include "logic/function_program_rebuild.h"
#include "model/project.h"
#include "support/described_blocks.h"

#include <algorithm>

inline Text AdversarialSensor(int k)
{
    return u"ВОД " + ZeroPadded(k, 3);
}

// pairsFirst: the OR of pairs is bound to output 1 and the plain OR to output 2.
inline Project OrBesideOrOfPairs(int n, bool pairsFirst)
{
    Project project;
    ResetProject(project);
    // Sensors 1 … 2n on n blocks: block i carries x_i («ВОД 2i−1») and y_i («ВОД 2i»).
    for (int i = 0; i < n; ++i) {
        BlockRecord& block = project.blocks[static_cast<std::size_t>(i)];
        block.name = u"КСД-1 Ячейка " + Decimal(i + 1);
        block.type = BlockType::sensorBlock1;
        block.address = static_cast<std::uint8_t>(i + 1);
        for (int side = 0; side < 2; ++side) {
            SignalRecord& input = block.inputs[static_cast<std::size_t>(side)];
            input.signalName = AdversarialSensor(2 * i + 1 + side);
            input.text = u"ВОД-" + Decimal(2 * i + 1 + side) + u".1";
            input.kind = SignalKind::sensor;
            project.sensors.add(input.signalName);
        }
    }
    BlockRecord& output = project.blocks[static_cast<std::size_t>(n)];
    output.name = u"КРЛ-1 Ввод";
    output.type = BlockType::outputBlock1;
    output.address = static_cast<std::uint8_t>(n + 1);
    output.outputs[0] = {u"Откл Q1", SignalKind::trip, {}, {}};
    output.outputs[1] = {u"Откл Q2", SignalKind::trip, {}, {}};
    output.programList.emplace();
    project.blockCount = static_cast<std::uint8_t>(n + 1);

    Text pairs;
    for (int i = 0; i < n; ++i) {
        const Text name = u"A" + ZeroPadded(i, 3);
        project.functions.push_back(
            {name + u"{A(" + AdversarialSensor(2 * i + 1) + u"," + AdversarialSensor(2 * i + 2) + u")}", {}});
        pairs += (pairs.empty() ? u"" : u",") + name;
    }
    Text inputs;
    for (int i = 0; i < n; ++i)
        inputs += (inputs.empty() ? u"" : u",") + AdversarialSensor(2 * i + 1);
    const Text orOfInputs = u"O" + ZeroPadded(n, 3);
    const Text orOfPairs = u"O" + ZeroPadded(n + 1, 3);
    project.functions.push_back({orOfInputs + u"{O(" + inputs + u")}", {}});
    project.functions.push_back({orOfPairs + u"{O(" + pairs + u")}", {}});
    RebuildFunctionPrograms(project);
    output.outputSources =
        pairsFirst ? std::array<Text, 2>{orOfPairs, orOfInputs} : std::array<Text, 2>{orOfInputs, orOfPairs};
    DescribeBlocks(project);
    return project;
}
