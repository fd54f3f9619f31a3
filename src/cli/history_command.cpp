// history INPUT: the records of the writes of a project into the device, as
// JSON Lines on standard output, oldest first: for a project file the
// history beside it (B.writes.jsonl), for a structure description the
// records of this computer's history that name it. A damaged line is
// skipped with a warning naming the file and the line.
#include "cli/command_table.h"
#include "link/write_log_folder.h"
#include "persist/project_names.h"
#include "review/write_history.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

void History(CommandContext& context, const std::string& input)
{
    const std::filesystem::path path = input;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        context.dialogs.error(u"Ошибка! Файл «" + FromUtf8(input) + u"» не найден.");
        return;
    }
    WriteHistory history;
    if (IsProjectFile(path)) {
        history = ReadWriteHistory(ProjectWritesFile(path));
    } else if (const auto folder = WriteLogFolder()) {
        history = ReadWriteHistory(StateWritesFile(*folder));
        const Text absolute = FromUtf8(std::filesystem::absolute(path).lexically_normal().string());
        std::erase_if(history.records, [&](const WriteRecord& record) { return record.projectFile != absolute; });
    }
    for (const Text& warning : history.warnings)
        context.dialogs.warning(warning);
    for (const WriteRecord& record : history.records)
        context.out << WriteRecordLine(record) << '\n';
}

} // namespace

CommandAction DeclareHistory(CLI::App& command)
{
    auto input = std::make_shared<std::string>();
    command.add_option("INPUT", *input)->required();
    return [input](CommandContext& context) { History(context, *input); };
}
