#include "codegen/generate_configuration.h"

#include "codegen/block_program_generator.h"
#include "codegen/structure_file.h"
#include "logic/function_program_rebuild.h"
#include "model/observing_dialogs.h"

bool GenerateConfiguration(Project& project, UserDialogs& userDialogs)
{
    ObservingDialogs dialogs(userDialogs);
    project.lastGeneration.reset();
    for (sUDZUnit& block : project.blocks)
        block.codeLength = 0;

    StructureFileBuild structure = BuildStructureFile(project);
    if (!structure.error.empty()) {
        project.structureFile.clear();
        dialogs.message(structure.error);
    } else {
        project.structureFile = std::move(structure.bytes);
        if (project.structureFile.size() > kStructureFileLimit)
            dialogs.message(u"Ошибка! Превышен объем файла структуры!");
    }

    if (const std::vector<Text> unusable = UnusableFunctions(project); !unusable.empty()) {
        Text text = u"Ошибка! Функции, которые нельзя использовать:";
        for (const Text& function : unusable)
            text += u" " + function;
        dialogs.message(text + u". Исправьте или удалите их; до этого запись в устройство невозможна.");
    }
    GenerateBlockPrograms(project, dialogs);
    project.lastGeneration = GenerationRecord{CaptureGenerationInputs(project), dialogs.shown()};
    return dialogs.shown().empty();
}
