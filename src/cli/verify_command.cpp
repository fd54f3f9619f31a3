// verify INPUT [--tarvel]: one line for each image the last check before the
// device refuses.
#include "cli/command_table.h"
#include "cli/input.h"
#include "codegen/image_gate.h"
#include "model/generation_record.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

// The images the generation dropped, and any the images left now still fail.
void Verify(CommandContext& context, const InputOptions& options)
{
    LoadAndGenerate(context, options);
    const Project& project = context.project;
    std::vector<Text> lines;
    if (project.lastGeneration)
        lines = project.lastGeneration->refusedImages;
    for (const GateFailure& failure : VerifyBlockImages(project))
        lines.push_back(GateFailureLine(failure));
    for (const Text& line : lines)
        context.out << ToUtf8(line) << '\n';
    if (!lines.empty())
        context.dialogs.error(u"Ошибка! Программы блоков не вычисляют заданную логику: несовпадений — " +
                              Decimal(static_cast<long long>(lines.size())) + u".");
}

} // namespace

CommandAction DeclareVerify(CLI::App& command)
{
    auto options = std::make_shared<InputOptions>();
    DeclareInput(command, *options);
    return [options](CommandContext& context) { Verify(context, *options); };
}
