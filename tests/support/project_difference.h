// Compares two projects field by field and names the first field that
// differs, so that a test can demand "exactly this project, every field".
#pragma once

#include "model/project.h"

#include <string>

namespace project_difference_detail {

// Puts the first project's text, then the second's, in guillemets, so a failure message shows both
// values.
inline std::string Describe(const Text& a, const Text& b)
{
    return "«" + ToUtf8(a) + "» / «" + ToUtf8(b) + "»";
}

// Walks two node lists in step, depth first, and returns the path of the first difference, built
// from `at` and child indexes. For the third child of the first root node that path is "tree/0/2".
// An empty result means the lists agree.
inline std::string TreeDifference(const std::vector<TreeNode>& a, const std::vector<TreeNode>& b, const std::string& at)
{
    // A size mismatch is reported before any node is compared, so it hides differences in the
    // nodes both lists share.
    if (a.size() != b.size())
        return at + ": " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " nodes";
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string here = at + "/" + std::to_string(i);
        // A node's own fields are checked before its children. The message shows only the texts,
        // even when only the expanded flag differs.
        if (a[i].text != b[i].text || a[i].expanded != b[i].expanded)
            return here + ": " + Describe(a[i].text, b[i].text);
        if (auto d = TreeDifference(a[i].children, b[i].children, here); !d.empty())
            return d;
    }
    return {};
}

// Reports a count mismatch first, else the first unequal entry as what[i].
inline std::string TextsDifference(const std::vector<Text>& a, const std::vector<Text>& b, const std::string& what)
{
    if (a.size() != b.size())
        return what + ": " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " entries";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return what + "[" + std::to_string(i) + "]: " + Describe(a[i], b[i]);
    return {};
}

// Only these four fields decide whether two signals are the same.
inline bool SameSignal(const SignalRecord& a, const SignalRecord& b)
{
    return a.text == b.text && a.kind == b.kind && a.code == b.code && a.signalName == b.signalName;
}

} // namespace project_difference_detail

// Empty when the projects agree in every field an open fills.
inline std::string ProjectDifference(const Project& a, const Project& b)
{
    using namespace project_difference_detail;
    // The checks run in a fixed order: counters, block table, functions, address list, then the
    // tree and lists, then window state. The first difference found is the one returned.
    if (a.breakerFailureCount != b.breakerFailureCount || a.blockCount != b.blockCount ||
        a.addressedCount != b.addressedCount)
        return "counters";
    // Every slot of the fixed-size table is compared, used or not.
    for (std::size_t i = 0; i < kBlockTableSize; ++i) {
        const BlockRecord& x = a.blocks[i];
        const BlockRecord& y = b.blocks[i];
        const std::string at = "block " + std::to_string(i);
        if (x.name != y.name)
            return at + " name: " + Describe(x.name, y.name);
        // These fields share one check, so the message names the block but not the field.
        if (x.address != y.address || x.type != y.type || x.outputSources != y.outputSources ||
            x.programList != y.programList || x.codeLength != y.codeLength || x.codeWords != y.codeWords)
            return at;
        // Each block has two inputs and two outputs; k names the pair that differs.
        for (std::size_t k = 0; k < 2; ++k)
            if (!SameSignal(x.inputs[k], y.inputs[k]) || !SameSignal(x.outputs[k], y.outputs[k]))
                return at + " signal " + std::to_string(k);
    }
    if (a.functions.size() != b.functions.size())
        return "function count " + std::to_string(a.functions.size()) + " / " + std::to_string(b.functions.size());
    for (std::size_t i = 0; i < a.functions.size(); ++i) {
        if (a.functions[i].text != b.functions[i].text)
            return "function " + std::to_string(i) + ": " + Describe(a.functions[i].text, b.functions[i].text);
        if (auto d = TextsDifference(a.functions[i].program, b.functions[i].program, "program " + std::to_string(i));
            !d.empty())
            return d;
    }
    if (a.addressList.size() != b.addressList.size())
        return "address list";
    for (std::size_t i = 0; i < a.addressList.size(); ++i)
        if (a.addressList[i].address != b.addressList[i].address ||
            a.addressList[i].blockName != b.addressList[i].blockName)
            return "address row " + std::to_string(i);
    // All five results are computed before any is inspected, so every list is compared even when
    // the tree already differs.
    for (auto d :
         {TreeDifference(a.tree, b.tree, "tree"), TextsDifference(a.sensors.items(), b.sensors.items(), "sensors"),
          TextsDifference(a.discreteInputs.items(), b.discreteInputs.items(), "discrete inputs"),
          TextsDifference(a.outputs.items(), b.outputs.items(), "outputs"),
          TextsDifference(a.generatedBlocks, b.generatedBlocks, "generated blocks")})
        if (!d.empty())
            return d;
    if (a.treeCollapsed != b.treeCollapsed || a.structureFile != b.structureFile)
        return "window state";
    return {};
}
