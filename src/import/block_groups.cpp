/*
 * Turns each five-line group of a structure description into a block record, in file order. The
 * first line names the block and decides its type and whether it takes the next address. The next
 * two lines fill its inputs and the last two its outputs, adding children to the block's tree node
 * and names to the project's sensor, discrete-input and output lists. The rules choose the naming
 * functions, whether texts are trimmed and whether the address list is re-sorted.
 */
#include "import/block_groups.h"

#include "import/signal_names.h"
#include "model/error_report.h"
#include "model/recognition.h"
#include "text/file_error.h"

#include <algorithm>

namespace {

const Text& LineAt(const Lines& lines, std::size_t index, const Path& file)
{
    if (index >= lines.size())
        throw ListIndexError(static_cast<long long>(index),
                             u"Файл " + QuotedPath(file) + u", строка " + Decimal(static_cast<long long>(index + 1)) +
                                 u": файл кончается, не описав последний блок до конца (у блока пять строк)");
    return lines[index];
}

void ReadInput(Project& project, BlockRecord& block, int which, const Text& line, const BlockGroupRules& rules,
               TreeNode& blockNode)
{
    SignalRecord& input = block.inputs[static_cast<std::size_t>(which)];
    const Text caption = which == 0 ? u"Вход1: " : u"Вход2: ";
    input.text = rules.trimTexts ? Trim(line) : line;
    // The kind is recognised from the raw line, even when the stored text is trimmed.
    input.kind = RecogniseSignalKind(line);
    if (input.kind == SignalKind::none) {
        blockNode.children.push_back({caption + u"Нет", false, {}});
        return;
    }
    blockNode.children.push_back({caption + input.text, false, {}});
    // The number joins address and side: at address 3, input 1 gets 6 and input 2 gets 7, so a
    // sensor on input 2 gets code FOS007.
    const long long signalNumber = block.address * 2 + which;
    if (input.kind == SignalKind::sensor) {
        input.signalName = rules.sensorName(input.text);
        project.sensors.add(input.signalName);
        input.code = u"FOS" + ZeroPadded(signalNumber, 3);
    } else if (input.kind == SignalKind::tripInput) {
        input.signalName = rules.tripInputName(input.text);
        project.discreteInputs.add(input.signalName);
        input.code = u"MTZ" + ZeroPadded(signalNumber, 3);
    }
}

void ReadOutput(Project& project, BlockRecord& block, int which, const Text& line, const BlockGroupRules& rules,
                TreeNode& blockNode)
{
    SignalRecord& output = block.outputs[static_cast<std::size_t>(which)];
    const Text caption = which == 0 ? u"Выход1: " : u"Выход2: ";
    output.text = rules.trimTexts ? Trim(line) : line;
    output.kind = RecogniseSignalKind(line);
    if (output.kind == SignalKind::none) {
        blockNode.children.push_back({caption + u"Нет", false, {}});
        return;
    }
    blockNode.children.push_back({caption + output.text, false, {}});
    project.outputs.add(output.text);
    // Only a present output 1 emplaces the block's programList; output 2 never does.
    if (which == 0)
        block.programList.emplace();
}

} // namespace

BlockGroupRules DiagramRules()
{
    return {&SensorName, &TripInputName, true, false};
}

std::size_t BlockGroupCount(const Lines& lines)
{
    // Ceiling division: 12 lines make 3 groups, the last holding 2 lines.
    return (lines.size() + kLinesPerBlockGroup - 1) / kLinesPerBlockGroup;
}

unsigned ReadBlockGroups(Project& project, const Lines& lines, const BlockGroupRules& rules, const Path& file)
{
    project.blockCount = 0;
    project.addressedCount = 0;
    unsigned nextAddress = 1;
    project.tree.push_back({u"ЛИРАН-Л", false, {}});
    TreeNode& root = project.tree.back();

    for (std::size_t g = 0; g * kLinesPerBlockGroup < lines.size(); ++g) {
        BlockRecord& block = project.blocks.at(g);
        const std::size_t first = g * kLinesPerBlockGroup;
        ++project.blockCount;

        const Text& blockLine = lines[first];
        block.name = rules.trimTexts ? Trim(blockLine) : blockLine;
        root.children.push_back({block.name, false, {}});
        // The reference is taken after its push and used only until the next group pushes into
        // root.children, which may move the nodes.
        TreeNode& blockNode = root.children.back();
        block.type = RecogniseBlockType(blockLine);
        if (BlockTypeGetsAddress(block.type)) {
            block.address = static_cast<std::uint8_t>(nextAddress++);
            project.addressList.push_back({ZeroPadded(block.address, 3), block.name});
            ++project.addressedCount;
            // Addresses are zero-padded to three digits, so comparing their texts orders them by
            // number. The stable sort keeps equal addresses in the order they were added.
            if (rules.sortAddressesEachGroup)
                std::stable_sort(project.addressList.begin(), project.addressList.end(),
                                 [](const AddressRow& a, const AddressRow& b) { return a.address < b.address; });
        }

        ReadInput(project, block, 0, LineAt(lines, first + 1, file), rules, blockNode);
        ReadInput(project, block, 1, LineAt(lines, first + 2, file), rules, blockNode);
        ReadOutput(project, block, 0, LineAt(lines, first + 3, file), rules, blockNode);
        ReadOutput(project, block, 1, LineAt(lines, first + 4, file), rules, blockNode);
    }
    return nextAddress;
}

std::size_t DescriptionLineOfInput(std::size_t blockIndex, std::size_t side)
{
    return blockIndex * kLinesPerBlockGroup + 2 + side;
}
