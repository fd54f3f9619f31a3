// generate INPUT [--tarvel] --out DIR: structure.bin, frames.bin, report.json.
#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/outputs.h"
#include "cli/report.h"
#include "link/fingerprint.h"
#include "link/frame_sequence.h"
#include "model/error_report.h"
#include "model/generation_record.h"
#include "text/file_error.h"
#include "text/regular_file.h"
#include "text/text_file.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace {

struct GenerateOptions {
    InputOptions input;
    std::string out;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    ReplaceFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

void RemoveOutput(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        throw FileError(u"удалить файл", path, error.value());
}

// The one line that says what a clean run did.
Text DoneLine(const Project& project, const std::filesystem::path& out)
{
    const Text fingerprint = ConfigurationFingerprint(project);
    return u"Блоков с программами: " + Decimal(static_cast<long long>(project.generatedBlocks.size())) +
           u"; отпечаток " + (fingerprint.empty() ? Text(u"нет (записывать нечего)") : fingerprint) +
           u"; structure.bin, frames.bin и report.json записаны в папку " + QuotedPath(out) + u".";
}

// Was the input read to its end, also when some of it was refused (a
// function line the rules do not take)? Only an input that could not be read
// at all, or stopped part-way, is not.
bool InputRead(const Project& project)
{
    return !project.loadIncomplete && project.blockCount > 0;
}

// structure.bin and frames.bin only from a run that showed no error, so that
// results of an earlier run never pass for this one's; report.json always,
// with the run's messages, but no folder is made for an input that could not
// be read.
void Generate(CommandContext& context, const GenerateOptions& options)
{
    const std::filesystem::path out = options.out;
    if (RefuseOutputOverInput(context, {out, out / "structure.bin", out / "frames.bin", out / "report.json"},
                              options.input))
        return;
    Project& project = context.project;
    bool loaded = false;
    try {
        loaded = LoadAndGenerate(context, options.input);
    } catch (const std::exception& failure) {
        ShowErrorReport(context.dialogs, FromUtf8(failure.what()));
    }
    std::error_code error;
    if (!loaded && !InputRead(project) && !std::filesystem::exists(out, error))
        return;
    std::filesystem::create_directories(out, error);
    if (error)
        throw FileError(u"создать папку", out, error.value());
    const std::filesystem::path structure = out / "structure.bin";
    const std::filesystem::path frames = out / "frames.bin";
    for (const auto& path : {structure, frames, out / "report.json"})
        RefuseUnlessRegularOrMissing(path);
    for (const auto& path : {structure, frames, out / "report.json"})
        RemoveOutput(path);
    const bool clean = loaded && !context.dialogs.showedError();
    try {
        if (clean) {
            WriteBytes(structure, project.structureFile);
            // Only what "Записать" would send.
            WriteBytes(frames, StaleGenerationReason(project) ? std::vector<std::uint8_t>{}
                                                              : BuildFrameSequence(project).bytes);
        }
    } catch (const std::exception& failure) {
        std::filesystem::remove(structure, error);
        std::filesystem::remove(frames, error);
        ShowErrorReport(context.dialogs, FromUtf8(failure.what()));
    }
    ReplaceFileBytes(out / "report.json", GenerationReportJson(project, context.dialogs.messages()));
    if (!context.dialogs.showedError())
        context.out << ToUtf8(DoneLine(project, out)) << '\n';
}

} // namespace

CommandAction DeclareGenerate(CLI::App& command)
{
    auto options = std::make_shared<GenerateOptions>();
    DeclareInput(command, options->input);
    command.add_option("--out", options->out)->required()->type_name("DIR");
    return [options](CommandContext& context) { Generate(context, *options); };
}
