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
#include "persist/project_open.h"

#include <algorithm>
#include <filesystem>
#include <istream>
#include <ostream>

const char* const kCliUsage =
    "usage:\n"
    "  mini_tarvel-cli generate INPUT [--tarvel] --out DIR\n"
    "  mini_tarvel-cli verify INPUT [--tarvel]\n"
    "  mini_tarvel-cli write INPUT [--tarvel] [--port PATH]\n"
    "INPUT is a project file (*.uul) or a structure description (*.txt).\n";

namespace {

struct Options {
    std::string command;
    std::filesystem::path input;
    bool tarvel = false;
    std::optional<std::filesystem::path> out;
    std::optional<std::string> port;
};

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
        else
            return std::nullopt;
    }
    const bool known = options.command == "generate" ? options.out.has_value()
                                                     : (options.command == "verify" || options.command == "write");
    if (!known || (options.port && options.command != "write"))
        return std::nullopt;
    return options;
}

bool IsProjectFile(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".uul";
}

// Loads INPUT as the window would and generates: a project file is opened,
// a structure description imported.
void LoadAndGenerate(Project& project, const Options& options, CliDialogs& dialogs)
{
    ResetProject(project);
    bool loaded = false;
    if (IsProjectFile(options.input))
        loaded = OpenProjectFile(project, options.input, dialogs);
    else if (options.tarvel)
        loaded = ImportTarvelFile(project, options.input, dialogs);
    else
        loaded = ImportDiagramFile(project, options.input, dialogs);
    if (loaded || !dialogs.showedError())
        GenerateConfiguration(project, dialogs);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

void Generate(Project& project, const Options& options, CliDialogs& dialogs)
{
    LoadAndGenerate(project, options, dialogs);
    std::filesystem::create_directories(*options.out);
    WriteBytes(*options.out / "structure.bin", project.structureFile);
    // Only what "Записать" would send: nothing after a generation that
    // showed an error.
    std::vector<std::uint8_t> frames;
    if (!StaleGenerationReason(project))
        frames = BuildFrameSequence(project).bytes;
    WriteBytes(*options.out / "frames.bin", frames);
    WriteFileBytes(*options.out / "report.json", GenerationReportJson(project, dialogs.messages()));
}

void Write(Project& project, const Options& options, CliDialogs& dialogs, std::ostream& err,
           const BridgeFactory& makeBridge)
{
    LoadAndGenerate(project, options, dialogs);
    std::unique_ptr<Bridge> bridge = makeBridge(options.port);
    std::size_t total = 0;
    std::size_t sent = 0;
    WriteCallbacks callbacks;
    callbacks.startProgress = [&](std::size_t frameCount) { total = frameCount; };
    callbacks.transfer.advanceProgress = [&] {
        ++sent;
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
    if (project.lastGeneration)
        lines = project.lastGeneration->refusedImages;
    for (const GateFailure& failure : VerifyBlockImages(project))
        lines.push_back(GateFailureLine(failure));
    for (const Text& line : lines)
        out << ToUtf8(line) << '\n';
    if (!lines.empty())
        dialogs.message(u"Ошибка! Программы блоков не вычисляют заданную логику: несовпадений — " +
                        Decimal(static_cast<long long>(lines.size())) + u".");
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err,
           const BridgeFactory& makeBridge)
{
    const auto options = ParseOptions(arguments);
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
        else
            Verify(*project, *options, dialogs, out);
    } catch (const std::exception& error) {
        ShowErrorReport(dialogs, FromUtf8(error.what()));
    }
    return dialogs.showedError() ? 1 : 0;
}
