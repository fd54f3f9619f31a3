/*
 * Loads the command-line INPUT into the context's project and runs generation on it. LoadInput
 * clears the project, then opens a project file read-only or imports a structure description, with
 * --tarvel choosing the importer. LoadAndGenerate calls it, then passes the generation summary
 * through note, so summary lines never count as errors.
 */
#include "cli/input.h"

#include "codegen/generate_configuration.h"
#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "persist/project_open.h"
#include "review/generation_summary.h"
#include "text/file_error.h"

#include <CLI/CLI.hpp>

void DeclareInput(CLI::App& command, InputOptions& options)
{
    command.add_option("INPUT", options.input)->required();
    command.add_flag("--tarvel", options.tarvel)->disable_flag_override();
}

bool LoadInput(CommandContext& context, const InputOptions& options)
{
    const std::filesystem::path input = options.input;
    // Set before loading so every warning or error from the load carries the input's path.
    context.dialogs.setInputFile(options.input);
    ResetProject(context.project);
    if (IsProjectFile(input))
        return OpenProjectFile(context.project, input, context.dialogs, FolderAccess::readOnly);
    const bool imported = options.tarvel ? ImportTarvelFile(context.project, input, context.dialogs)
                                         : ImportDiagramFile(context.project, input, context.dialogs);
    // The window shows an empty file as an empty structure; a script is told.
    if (imported && context.project.blockCount == 0) {
        context.dialogs.error(u"Ошибка! Файл " + QuotedPath(input) +
                              u" пуст: в описании структуры нет ни одного блока.");
        return false;
    }
    return imported;
}

bool LoadAndGenerate(CommandContext& context, const InputOptions& options)
{
    const bool loaded = LoadInput(context, options);
    // A load that failed without any error message still goes on to generate whatever loaded.
    if (!loaded && context.dialogs.showedError())
        return false;
    GenerateConfiguration(context.project, context.dialogs);
    for (const Message& line : GenerationSummary(context.project))
        context.dialogs.note(line);
    return true;
}
