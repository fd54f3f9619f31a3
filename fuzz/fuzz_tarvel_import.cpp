// The Tarvel import of a structure description with its output list and
// logic files: any three files give a project within the block table or one
// of the documented failures; every function either has a program or is
// reported; and a generation that runs clean computes exactly its logic.
#include "codegen/generate_configuration.h"
#include "codegen/image_gate.h"
#include "fuzz_support.h"
#include "import/tarvel_import.h"
#include "model/error_report.h"

#include <cstdint>
#include <fstream>
#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\x1E\x1E\x1E\x1E";

void WritePart(const Path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A project an import left part-way is never generated.
bool RefusesToGenerate(Project& project)
{
    FuzzDialogs dialogs;
    return !GenerateConfiguration(project, dialogs) && project.generatedBlocks.empty() && project.structureFile.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Path folder = EmptyScratchFolder("tarvel");
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Parts: structure, output list, logic; a part not given is a missing file.
    const char* names[] = {"ps.txt", "ps.vyh", "ps.lgk"};
    std::size_t start = 0;
    for (const char* name : names) {
        if (start > input.size())
            break;
        const std::size_t end = std::min(input.find(kSeparator, start), input.size());
        WritePart(folder / name, input.substr(start, end - start));
        start = end + kSeparator.size();
    }

    Project project;
    FuzzDialogs dialogs;
    bool imported = false;
    try {
        imported = ImportTarvelFile(project, folder / "ps.txt", dialogs);
    } catch (const ListIndexError&) {
        CheckProject(project);
        FUZZ_CHECK(RefusesToGenerate(project));
        return 0;
    } catch (const std::runtime_error&) { // a missing companion file
        CheckProject(project);
        FUZZ_CHECK(project.functions.empty());
        FUZZ_CHECK(RefusesToGenerate(project));
        return 0;
    } catch (const std::out_of_range& error) {
        FUZZ_CHECK(std::string_view(error.what()).starts_with("Range check error\nФайл «"));
        FUZZ_CHECK(project.functions.empty());
        FUZZ_CHECK(RefusesToGenerate(project));
        return 0;
    }
    CheckProject(project);
    bool anyUnbuilt = false;
    for (const FunctionEntry& entry : project.functions)
        anyUnbuilt = anyUnbuilt || entry.program.empty();
    FUZZ_CHECK(!anyUnbuilt || !dialogs.messages.empty());
    // A whole import tells only of signal names several inputs carry, of an
    // output bound twice and of files read as UTF-8.
    for (const Text& message : dialogs.messages)
        FUZZ_CHECK(
            !imported || IsReadAsUtf8Notice(message) ||
            message.starts_with(u"Внимание! Одно имя сигнала получили несколько входов") ||
            (message.starts_with(u"Внимание! В файле ") && message.find(u" один выход связан дважды:") != Text::npos));

    FuzzDialogs generation;
    if (GenerateConfiguration(project, generation))
        FUZZ_CHECK(VerifyBlockImages(project).empty());
    return 0;
}
