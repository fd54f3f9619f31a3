// The diagram import of a structure description file: any file gives a
// project within the block table, or the documented ListIndexError for a
// missing line of the last block group.
#include "fuzz_support.h"
#include "import/diagram_import.h"
#include "model/error_report.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Path file = EmptyScratchFolder("import") / "structure.txt";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const Lines lines = ReadTextLines(file);

    Project project;
    FuzzDialogs dialogs;
    bool imported = false;
    try {
        imported = ImportDiagramFile(project, file, dialogs);
    } catch (const ListIndexError&) {
        FUZZ_CHECK(lines.size() % 5 != 0);
        CheckProject(project);
        return 0;
    }
    CheckProject(project);
    FUZZ_CHECK(imported == dialogs.errorBoxes.empty());
    // Besides its errors an import tells only of signal names that several
    // inputs carry and of a file read as UTF-8.
    for (const Text& message : dialogs.messages)
        FUZZ_CHECK(IsReadAsUtf8Notice(message) ||
                   message.starts_with(u"Внимание! Одно имя сигнала получили несколько входов"));
    if (!imported)
        return 0;
    FUZZ_CHECK(project.blockCount == lines.size() / 5);
    FUZZ_CHECK(project.addressedCount <= project.blockCount);
    FUZZ_CHECK(project.addressList.size() == project.addressedCount);
    FUZZ_CHECK(project.tree.size() == 1);
    FUZZ_CHECK(project.tree[0].children.size() == project.blockCount);
    for (std::size_t i = 0; i < kBlockTableSize; ++i) {
        const BlockRecord& block = project.blocks[i];
        if (i >= project.blockCount) {
            FUZZ_CHECK(block.isFree());
            continue;
        }
        FUZZ_CHECK(project.tree[0].children[i].children.size() == 4);
        for (const SignalRecord& signal : block.inputs)
            FUZZ_CHECK(signal.text == Trim(signal.text));
        if (block.address != 0)
            FUZZ_CHECK(block.address <= project.addressedCount);
    }
    return 0;
}
