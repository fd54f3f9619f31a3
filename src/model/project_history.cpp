/*
 * Keeps undo and redo stacks of whole project snapshots, plus a current and a saved version, all
 * stripped of generated output by WithoutGeneration. Each command ends with commandEnded, which
 * compares the work with SameWork. If the work is unchanged, only the current file and the
 * generated-block list are updated. If it changed, the old current version is pushed and redo is
 * cleared. Undo and redo both go through step, which swaps current_ with the top of one stack and
 * hands the result back to the caller. isModified compares against saved_ the same way.
 */
#include "model/project_history.h"

#include <utility>

namespace {

bool SameSignal(const SignalRecord& a, const SignalRecord& b)
{
    return a.text == b.text && a.kind == b.kind && a.code == b.code && a.signalName == b.signalName;
}

bool SameBlock(const BlockRecord& a, const BlockRecord& b)
{
    // Program lists, code words and code length are left out, so the programs and code that
    // generation makes do not count as work.
    return a.name == b.name && a.address == b.address && a.type == b.type && SameSignal(a.inputs[0], b.inputs[0]) &&
           SameSignal(a.inputs[1], b.inputs[1]) && SameSignal(a.outputs[0], b.outputs[0]) &&
           SameSignal(a.outputs[1], b.outputs[1]) && a.outputSources == b.outputSources;
}

bool SameFunctions(const std::vector<FunctionEntry>& a, const std::vector<FunctionEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].program != b[i].program)
            return false;
    return true;
}

// The version without what a generation made, as an open leaves it: the
// generated-block list stays, its programs are empty.
ProjectVersion WithoutGeneration(const Project& project, const std::optional<std::filesystem::path>& file)
{
    ProjectVersion version{project, file};
    DropGeneratedPrograms(version.project);
    version.project.lastGeneration.reset();
    return version;
}

} // namespace

bool SameWork(const Project& a, const Project& b)
{
    if (a.breakerFailureCount != b.breakerFailureCount || a.blockCount != b.blockCount ||
        a.addressedCount != b.addressedCount || a.loadIncomplete != b.loadIncomplete)
        return false;
    for (std::size_t i = 0; i < kBlockTableSize; ++i)
        if (!SameBlock(a.blocks[i], b.blocks[i]))
            return false;
    return SameTreeTexts(a.tree, b.tree) && a.sensors.items() == b.sensors.items() &&
           a.discreteInputs.items() == b.discreteInputs.items() && a.outputs.items() == b.outputs.items() &&
           SameFunctions(a.functions, b.functions);
}

void ProjectHistory::commandEnded(const Project& project, const std::optional<std::filesystem::path>& file)
{
    // Only the file and the generated-block list follow along. current_ keeps its stripped
    // project, so the project itself is not copied.
    if (SameWork(current_.project, project)) {
        current_.file = file;
        if (current_.project.generatedBlocks != project.generatedBlocks)
            current_.project.generatedBlocks = project.generatedBlocks;
        return;
    }
    // This is compared before the exchange, against the file of the version about to be pushed.
    const bool changedFile = file != current_.file;
    // The version before this command becomes the undo step, and the stripped new project becomes
    // current.
    undo_.push_back({std::exchange(current_, WithoutGeneration(project, file)), changedFile});
    // Once a push makes 101 steps, the oldest is dropped.
    if (undo_.size() > kDepth)
        undo_.pop_front();
    redo_.clear();
}

void ProjectHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

// The current version goes onto one stack, the last of the other takes its place.
bool ProjectHistory::step(std::deque<Step>& from, std::deque<Step>& to, Project& project,
                          std::optional<std::filesystem::path>& file)
{
    if (from.empty())
        return false;
    Step taken = std::move(from.back());
    from.pop_back();
    // A step that did not change the file takes the current file. After "Сохранить как…" from A to
    // B, which adds no step, undoing an earlier edit keeps the file at B.
    if (!taken.changedFile)
        taken.version.file = current_.file;
    // The displaced version goes onto the other stack with the same flag, so redo treats the file
    // the same way.
    to.push_back({std::exchange(current_, std::move(taken.version)), taken.changedFile});
    // The caller receives the stripped version, so programs must be generated again before a
    // write.
    project = current_.project;
    file = current_.file;
    return true;
}

bool ProjectHistory::undo(Project& project, std::optional<std::filesystem::path>& file)
{
    return step(undo_, redo_, project, file);
}

bool ProjectHistory::redo(Project& project, std::optional<std::filesystem::path>& file)
{
    return step(redo_, undo_, project, file);
}

void ProjectHistory::markSaved(const Project& project, const std::optional<std::filesystem::path>& file)
{
    saved_ = WithoutGeneration(project, file);
}

bool ProjectHistory::isModified(const Project& project, const std::optional<std::filesystem::path>& file) const
{
    // A different file alone counts as modified, even when the work is the same.
    return file != saved_.file || !SameWork(project, saved_.project);
}
