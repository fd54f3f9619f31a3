/*
 * Takes a snapshot of everything generation reads from a project and decides whether writing to
 * the device may go ahead. StaleGenerationReason takes a fresh snapshot and compares it with the
 * one kept in the project's last generation record, using the defaulted field-by-field equality.
 */
#include "model/generation_record.h"

#include "model/project.h"

GenerationInputs CaptureGenerationInputs(const Project& project)
{
    GenerationInputs inputs;
    inputs.addressedCount = project.addressedCount;
    // All 111 records are captured, free ones too. Each block's texts are its two input texts
    // followed by its two output texts.
    for (const BlockRecord& block : project.blocks) {
        inputs.blocks.push_back(
            {block.name,
             block.address,
             block.type,
             {block.inputs[0].text, block.inputs[1].text, block.outputs[0].text, block.outputs[1].text},
             {block.outputSources[0], block.outputSources[1]}});
    }
    inputs.functionTexts = FunctionTexts(project);
    for (const FunctionEntry& entry : project.functions)
        inputs.functionPrograms.push_back(entry.program);
    return inputs;
}

std::optional<Text> StaleGenerationReason(const Project& project)
{
    // The checks run in this order, so a generation that showed errors is reported by its first
    // message even when the project has also changed since.
    if (!project.lastGeneration)
        return Text(u"Ошибка! Программы не сгенерированны!");
    if (!project.lastGeneration->errors.empty())
        return u"Ошибка! Запись невозможна: последняя генерация показала сообщение «" +
               project.lastGeneration->errors.front() + u"». Исправьте причину и снова нажмите «Генерировать».";
    if (!(project.lastGeneration->inputs == CaptureGenerationInputs(project)))
        return Text(u"Ошибка! Проект изменён после генерации (адреса, функции или связи выходов). "
                    u"Нажмите «Генерировать» перед записью.");
    return std::nullopt;
}
