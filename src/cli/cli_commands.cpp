/*
 * Runs one command-line command (generate, verify, write or save) on a project file or a structure
 * description. RunCli parses the arguments with ParseOptions. Each command then loads INPUT
 * through Load with the same CliDialogs, and every command but save generates through
 * LoadAndGenerate. Errors go through the dialogs: exceptions are caught and reported there, and
 * the exit code follows whether any error was shown. Files are written only by save and under
 * generate's output folder.
 */
#include "cli/cli_commands.h"

#include "cli/cli_dialogs.h"
#include "cli/report.h"
#include "codegen/generate_configuration.h"
#include "codegen/image_gate.h"
#include "codegen/structure_file.h"
#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "link/frame_sequence.h"
#include "link/write_configuration.h"
#include "model/generation_record.h"
#include "model/error_report.h"
#include "persist/project_names.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "text/file_error.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <ostream>

const char* const kCliUsage =
    "usage:\n"
    "  mini_tarvel-cli generate INPUT [--tarvel] --out DIR\n"
    "  mini_tarvel-cli verify INPUT [--tarvel]\n"
    "  mini_tarvel-cli write INPUT [--tarvel] [--port PATH]\n"
    "  mini_tarvel-cli save INPUT [--tarvel] --to PATH.uul\n"
    "INPUT is a project file (*.uul) or a structure description (*.txt).\n"
    "Only save writes a project; no command changes a file of INPUT.\n";

namespace {

struct Options {
    std::string command;
    std::filesystem::path input;
    bool tarvel = false;
    std::optional<std::filesystem::path> out;
    std::optional<std::string> port;
    std::optional<std::filesystem::path> to;
};

// Case-insensitive: «Plan.UUL» counts as a project file.
bool IsProjectFile(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".uul";
}

// Fewer than two arguments, an unknown flag or a flag whose value is missing all give nullopt; for
// example, «generate a.txt --out» fails because --out has no value. A repeated option keeps its
// last value.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    Options options;
    options.command = arguments[0];
    options.input = arguments[1];
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--tarvel")
            options.tarvel = true;
        else if (a == "--out" && i + 1 < arguments.size())
            options.out = arguments[++i];
        else if (a == "--port" && i + 1 < arguments.size())
            options.port = arguments[++i];
        else if (a == "--to" && i + 1 < arguments.size())
            options.to = arguments[++i];
        else
            return std::nullopt;
    }
    const std::string& command = options.command;
    // Each command checks its own options: generate needs --out, and save needs --to ending in
    // .uul. --port, --out and --to belong only to write, generate and save, so «verify a.uul
    // --port X» is refused. --tarvel is accepted with every command.
    const bool known = (command == "generate" && options.out) || command == "verify" || command == "write" ||
                       (command == "save" && options.to && IsProjectFile(*options.to));
    if (!known || (options.port && command != "write") || (options.out && command != "generate") ||
        (options.to && command != "save"))
        return std::nullopt;
    return options;
}

// Loads INPUT as the window would, without changing any of its files: a
// project file is read (an interrupted save in its folder read as completed
// or discarded, never repaired), a structure description imported.
bool Load(Project& project, const Options& options, CliDialogs& dialogs)
{
    // Cleared first so that nothing of a previous load survives.
    ResetProject(project);
    if (IsProjectFile(options.input))
        return OpenProjectFile(project, options.input, dialogs, FolderAccess::readOnly);
    if (options.tarvel)
        return ImportTarvelFile(project, options.input, dialogs);
    return ImportDiagramFile(project, options.input, dialogs);
}

void LoadAndGenerate(Project& project, const Options& options, CliDialogs& dialogs)
{
    const bool loaded = Load(project, options, dialogs);
    // Generates when loading succeeded, or when it failed without showing an error.
    if (loaded || !dialogs.showedError())
        GenerateConfiguration(project, dialogs);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

void RemoveOutput(const std::filesystem::path& path)
{
    // A file that does not exist is no error for std::filesystem::remove, so only a real failure
    // throws.
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        throw FileError(u"удалить файл", path, error.value());
}

// structure.bin and frames.bin only from a run that showed no error, so that
// results of an earlier run never pass for this one's; report.json always.
void Generate(Project& project, const Options& options, CliDialogs& dialogs)
{
    const std::filesystem::path& out = *options.out;
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error)
        throw FileError(u"создать папку", out, error.value());
    const std::filesystem::path structure = out / "structure.bin";
    const std::filesystem::path frames = out / "frames.bin";
    // All three outputs are removed before loading, so a run that fails early leaves none of an
    // earlier run's files.
    for (const auto& path : {structure, frames, out / "report.json"})
        RemoveOutput(path);
    try {
        LoadAndGenerate(project, options, dialogs);
        if (!dialogs.showedError()) {
            WriteBytes(structure, project.structureFile);
            // Only what "Записать" would send.
            WriteBytes(frames, StaleGenerationReason(project) ? std::vector<std::uint8_t>{}
                                                              : BuildFrameSequence(project).bytes);
        }
    } catch (const std::exception& failure) {
        // The error-code form keeps a failed removal from throwing out of the handler.
        std::filesystem::remove(structure, error);
        std::filesystem::remove(frames, error);
        ShowErrorReport(dialogs, FromUtf8(failure.what()));
    }
    // Outside the try, so report.json is written after failures too, with the messages shown so
    // far.
    WriteFileBytes(out / "report.json", GenerationReportJson(project, dialogs.messages()));
}

// INPUT saved as a project by the window's rules; nothing is saved after an
// error, so that a script never gets a project it did not ask for.
void Save(Project& project, const Options& options, CliDialogs& dialogs, std::ostream& out)
{
    // Load's result is not used; whether any error was shown decides.
    Load(project, options, dialogs);
    if (dialogs.showedError()) {
        dialogs.error(u"Ошибка! Проект не сохранён: " + QuotedPath(options.input) + u" прочитан с ошибками.");
        return;
    }
    const std::filesystem::path folder = SaveFolderFor(*options.to);
    const Text base = ProjectBaseName(*options.to);
    SaveProjectFiles(project, folder, base);
    // The saved project's path goes to standard output for the calling script.
    out << ProjectFile(folder, base, u".uul").string() << '\n';
}

void Write(Project& project, const Options& options, CliDialogs& dialogs, std::ostream& err,
           const BridgeFactory& makeBridge)
{
    LoadAndGenerate(project, options, dialogs);
    // The bridge is made after generation, with the --port value or nullopt.
    std::unique_ptr<Bridge> bridge = makeBridge(options.port);
    std::size_t total = 0;
    std::size_t sent = 0;
    WriteCallbacks callbacks;
    callbacks.startProgress = [&](std::size_t frameCount) { total = frameCount; };
    callbacks.transfer.advanceProgress = [&] {
        ++sent;
        // Reports every 50th frame and the last: 120 frames print at 50, 100 and 120.
        if (sent == total || sent % 50 == 0)
            err << "Запись: " << sent << " из " << total << " кадров\n";
    };
    WriteConfiguration(project, *bridge, dialogs, callbacks);
}

// One line for each image the last check before the device refuses: those
// the generation dropped, and any the images left now still fail.
void Verify(Project& project, const Options& options, CliDialogs& dialogs, std::ostream& out)
{
    LoadAndGenerate(project, options, dialogs);
    std::vector<Text> lines;
    // The images the generation refused come first, then each image the gate check still fails.
    if (project.lastGeneration)
        lines = project.lastGeneration->refusedImages;
    for (const GateFailure& failure : VerifyBlockImages(project))
        lines.push_back(GateFailureLine(failure));
    for (const Text& line : lines)
        out << ToUtf8(line) << '\n';
    // Any line makes the run an error; for example, 3 lines give «несовпадений — 3».
    if (!lines.empty())
        dialogs.error(u"Ошибка! Программы блоков не вычисляют заданную логику: несовпадений — " +
                        Decimal(static_cast<long long>(lines.size())) + u".");
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const BridgeFactory& makeBridge)
{
    const auto options = ParseOptions(arguments);
    // Bad arguments print the usage and return 2, before any dialog or project exists.
    if (!options) {
        err << kCliUsage;
        return 2;
    }
    CliDialogs dialogs(in, err);
    auto project = std::make_unique<Project>();
    try {
        if (options->command == "generate")
            Generate(*project, *options, dialogs);
        else if (options->command == "write")
            Write(*project, *options, dialogs, err, makeBridge);
        else if (options->command == "save")
            Save(*project, *options, dialogs, out);
        else
            Verify(*project, *options, dialogs, out);
    } catch (const std::exception& error) {
        // An exception from any command is reported through the dialogs like any other error.
        ShowErrorReport(dialogs, FromUtf8(error.what()));
    }
    return dialogs.showedError() ? 1 : 0;
}
