// The open of a project folder made from the input: the parts
// between separators are, in order, the .tv1, .lb1 … .lb5 and .uul files and
// then the function files _part0.ob3, _part1.ob3, …; missing parts are
// missing files. A project read whole keeps the project invariants and reads
// back the same after it is saved; a broken one throws std::runtime_error.
#include "fuzz_support.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "support/project_difference.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kSeparator = "\x1E\x1E\x1E\x1E";
constexpr const char* kSuffixes[] = {".tv1", ".lb1", ".lb2", ".lb3", ".lb4", ".lb5", ".uul"};
constexpr std::size_t kMaxFunctionFiles = 16;

std::vector<std::string_view> SplitParts(std::string_view input)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = input.find(kSeparator);
        parts.push_back(input.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        input.remove_prefix(at + kSeparator.size());
    }
}

void WriteFile(const Path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteProjectFolder(const Path& folder, std::string_view input)
{
    const std::vector<std::string_view> parts = SplitParts(input);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i < std::size(kSuffixes))
            WriteFile(folder / (std::string("p") + kSuffixes[i]), parts[i]);
        else if (i - std::size(kSuffixes) < kMaxFunctionFiles)
            WriteFile(folder / ("p_part" + std::to_string(i - std::size(kSuffixes)) + ".ob3"), parts[i]);
    }
}

bool StartsWithByteOrderMark(const Path& path)
{
    std::string head(3, '\0');
    std::ifstream(path, std::ios::binary).read(head.data(), 3);
    return head.starts_with("\xEF\xBB\xBF") || head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
}

// A saved text file that begins like a byte-order mark is read in another
// encoding: the one way a saved project can read back different.
bool SavedFilesReadBack(const Path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (StartsWithByteOrderMark(entry.path()))
            return false;
    return true;
}

std::optional<Project> Read(const Path& chosenFile, FuzzDialogs& dialogs)
{
    try {
        auto project = OpenProjectFiles(chosenFile, dialogs, FolderAccess::repair);
        // A missing file and a signal name that programs would read as
        // something else are the messages that stop an open, one of them
        // alone beside the notices of files read as UTF-8; an open that goes
        // through may say that it rebuilt or could not build programs.
        std::size_t stops = 0;
        std::size_t notices = 0;
        for (const Text& message : dialogs.messages) {
            stops += message.find(u"явно не хватает") != Text::npos ||
                     message.starts_with(u"Ошибка! Вход получает имя сигнала «");
            notices += IsReadAsUtf8Notice(message);
        }
        FUZZ_CHECK(project.has_value() ? stops == 0 : stops == 1 && dialogs.messages.size() == 1 + notices);
        return project;
    } catch (const std::runtime_error& error) {
        FUZZ_CHECK(*error.what() != '\0');
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Path folder = EmptyScratchFolder("open");
    WriteProjectFolder(folder, std::string_view(reinterpret_cast<const char*>(data), size));

    FuzzDialogs dialogs;
    const std::optional<Project> project = Read(folder / "p.uul", dialogs);
    if (!project)
        return 0;
    CheckProject(*project);
    FUZZ_CHECK(dialogs.errorBoxes.empty());

    const Path saved = EmptyScratchFolder("saved");
    try {
        SaveProjectFiles(*project, saved, u"p");
    } catch (const std::runtime_error&) {
        return 0; // a text Windows-1251 cannot hold
    }
    if (!SavedFilesReadBack(saved))
        return 0;
    FuzzDialogs again;
    const std::optional<Project> reread = ReadProjectFiles(saved / "p.uul", again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(ProjectDifference(*project, *reread).empty());
    return 0;
}
