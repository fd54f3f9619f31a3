/*
 * Runs one generation over a project. It clears the record of the last run and every block's code
 * length, and it refuses at once a project whose import stopped part-way. Otherwise it builds the
 * structure file, generates block programs through an ImageGate, checks every resulting image
 * again with the same gate, and drops the refused ones. Errors are collected in a MessageLog, and
 * the run's inputs, errors and refused lines are stored in project.lastGeneration.
 */
#include "codegen/generate_configuration.h"

#include "codegen/block_program_generator.h"
#include "codegen/image_gate.h"
#include "codegen/structure_file.h"

#include <algorithm>

const Text kIncompleteProjectMessage =
    u"Ошибка! Проект загружен не полностью: импорт остановился на ошибке. Генерация невозможна, пока полный "
    u"импорт или открытие проекта не заменит его.";

namespace {

// Clears the generated programs as well as the list of generated block names.
void DropEveryProgram(Project& project)
{
    DropGeneratedPrograms(project);
    project.generatedBlocks.clear();
}

// The images the gate refuses are never to be sent.
void DropRefusedImages(Project& project, const std::vector<GateFailure>& failures)
{
    for (const GateFailure& failure : failures) {
        BlockRecord& block = project.blocks.at(failure.blockIndex);
        // A code length of zero keeps the block out of ProjectImages, so a refused image is
        // neither sent nor checked again.
        block.codeLength = 0;
        std::erase(project.generatedBlocks, block.name);
    }
}

} // namespace

bool GenerateConfiguration(Project& project, MessageSink& messages)
{
    // Every message goes on to `messages`; `shown` keeps the errors for the record.
    MessageLog shown(messages);
    // The record and the code lengths are cleared before any early return, so a refused run still
    // leaves no image of an earlier run behind.
    project.lastGeneration.reset();
    for (BlockRecord& block : project.blocks)
        block.codeLength = 0;

    if (project.loadIncomplete) {
        DropEveryProgram(project);
        shown.error(kIncompleteProjectMessage);
        project.lastGeneration = GenerationRecord{CaptureGenerationInputs(project), shown.errorTexts(), {}};
        return false;
    }

    StructureFileBuild structure = BuildStructureFile(project);
    // A structure-file error is shown but does not stop the run: block programs are still
    // generated and checked, and the run reports failure at the end.
    if (!structure.error.empty()) {
        project.structureFile.clear();
        shown.error(structure.error);
    } else {
        project.structureFile = std::move(structure.bytes);
        // An oversized file is kept but reported as an error, so the run returns false.
        if (project.structureFile.size() > kStructureFileLimit)
            shown.error(u"Ошибка! Превышен объем файла структуры!");
    }

    // The gate that chose each block's program judges every image once more,
    // word for word as it will be sent.
    ImageGate gate(project);
    // The gate is built after the structure file is stored, because OperandNames decodes
    // project.structureFile when the gate is constructed.
    GenerateBlockPrograms(project, shown, gate);
    const std::vector<GateFailure> refused = gate.checkAll(ProjectImages(project), project.functionSlots);
    DropRefusedImages(project, refused);
    if (!refused.empty())
        shown.error(GateFailureMessage(refused));
    std::vector<Text> refusedLines;
    for (const GateFailure& failure : refused)
        refusedLines.push_back(GateFailureLine(failure));
    project.lastGeneration = GenerationRecord{CaptureGenerationInputs(project), shown.errorTexts(), refusedLines};
    // True only when neither the structure file, generation nor the gate produced an error
    // message.
    return !shown.anyError();
}
