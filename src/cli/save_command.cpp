// save INPUT [--tarvel] --to PATH.uul: INPUT saved as a project by the
// window's rules, the .uul written printed on standard output.
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/outputs.h"
#include "persist/project_names.h"
#include "persist/project_save.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

struct SaveOptions {
    InputOptions input;
    std::string to;
};

// Nothing is saved after an error, so that a script never gets a project it
// did not ask for.
void Save(CommandContext& context, const SaveOptions& options)
{
    const std::filesystem::path folder = SaveFolderFor(options.to);
    const Text base = ProjectBaseName(options.to);
    // Every file the save writes, replaces or removes there, refused before anything is read.
    std::vector<std::filesystem::path> outputs = InputFiles({ProjectFile(folder, base, u".uul").string(), false});
    for (const TextView suffix : {u".tv1", u".lb1", u".lb2", u".lb3", u".lb4", u".lb5", u".uul.journal", u".uul.lock"})
        outputs.push_back(ProjectFile(folder, base, suffix));
    // A project saved onto itself is read whole first and replaced all or nothing.
    const bool ontoItself =
        IsProjectFile(options.input.input) && !options.input.tarvel && ProjectBaseName(options.input.input) == base &&
        IdentityOf(std::filesystem::path(options.input.input)) == IdentityOf(ProjectFile(folder, base, u".uul"));
    if (!ontoItself && RefuseOutputOverInput(context, outputs, options.input))
        return;
    LoadInput(context, options.input);
    if (context.dialogs.showedError()) {
        context.dialogs.error(u"Ошибка! Проект не сохранён: " + QuotedPath(options.input.input) +
                              u" прочитан с ошибками.");
        return;
    }
    if (const Text notice = SaveProjectFiles(context.project, folder, base); !notice.empty())
        context.dialogs.warning(notice);
    context.out << ProjectFile(folder, base, u".uul").string() << '\n';
}

} // namespace

CommandAction DeclareSave(CLI::App& command)
{
    auto options = std::make_shared<SaveOptions>();
    DeclareInput(command, options->input);
    command.add_option("--to", options->to)->required()->type_name("PATH.uul")->check([](const std::string& to) {
        return IsProjectFile(to) ? std::string() : std::string("имя файла проекта должно оканчиваться на .uul");
    });
    return [options](CommandContext& context) { Save(context, *options); };
}
