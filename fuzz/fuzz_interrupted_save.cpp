// An open of a project folder that holds what an interrupted save may have
// left: a journal and temporaries with any content, beside a whole earlier
// save. The parts of the input are the journal (none when empty) and then the
// temporaries of pump.uul, .tv1, .lb1 … .lb5, pump_part0.ob3 and
// pump_part1.ob3 (fewer parts, fewer files). A read-only open changes no file and gives a project or a
// std::runtime_error; the window's open then gives the same project (or the
// same refusal) and leaves no trace of the save behind.
#include "fuzz_support.h"
#include "persist/project_open.h"
#include "support/folder_snapshot.h"
#include "support/project_difference.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\x1E\x1E\x1E\x1E";
constexpr const char* kFiles[] = {"pump.uul.journal",      "pump.uul.saving",      "pump.tv1.saving", "pump.lb1.saving",
                                  "pump.lb2.saving",       "pump.lb3.saving",      "pump.lb4.saving", "pump.lb5.saving",
                                  "pump_part0.ob3.saving", "pump_part1.ob3.saving"};

std::optional<Project> Open(const Path& folder, FolderAccess access, bool& refused)
{
    FuzzDialogs dialogs;
    try {
        return OpenProjectFiles(folder / "pump.uul", dialogs, access);
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(*error.what() != '\0');
        refused = true;
        return std::nullopt;
    }
}

// The folder's files but the project's lock file, which the window's open
// takes to repair and which is no trace of a save.
FolderSnapshot ProjectFilesOf(const Path& folder)
{
    FolderSnapshot files = SnapshotOf(folder);
    files.erase("pump.uul.lock");
    return files;
}

bool HasTraces(const Path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".saving") || name.ends_with(".journal"))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FolderSnapshot earlier = SnapshotOf(MT_FIXTURES "/pump");
    const Path folder = EmptyScratchFolder("interrupted");
    RestoreFolder(folder, earlier);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
        const std::size_t end = input.find(kSeparator);
        if (i > 0 || end != 0)
            WriteFileBytes(folder / kFiles[i], input.substr(0, end));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + kSeparator.size());
    }

    const FolderSnapshot before = ProjectFilesOf(folder);
    bool refusedReading = false;
    const std::optional<Project> read = Open(folder, FolderAccess::readOnly, refusedReading);
    FUZZ_CHECK(ProjectFilesOf(folder) == before);

    bool refusedOpening = false;
    const std::optional<Project> opened = Open(folder, FolderAccess::repair, refusedOpening);
    FUZZ_CHECK(refusedOpening == refusedReading);
    FUZZ_CHECK(read.has_value() == opened.has_value());
    if (refusedOpening)
        FUZZ_CHECK(ProjectFilesOf(folder) == before);
    else
        FUZZ_CHECK(!HasTraces(folder));
    if (read)
        FUZZ_CHECK(ProjectDifference(*read, *opened).empty());
    return 0;
}
