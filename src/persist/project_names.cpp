/*
 * Builds the names of a project's files from its base name and recognises again the ones a save
 * writes: the fixed-suffix files, the numbered function program files, the journal and the
 * temporaries. TemporaryFileOf and NewSaveName make a temporary's name, IsProjectTemporaryName
 * checks one, and FunctionProgramIndex accepts only names in the exact form
 * FunctionProgramFileName writes. ProjectFile joins folder, base and suffix for every other name.
 */
#include "persist/project_names.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>

namespace {

// The lock file's suffix is not among these, so IsProjectFileName rejects it.
constexpr TextView kSuffixes[] = {u".tv1", u".lb1", u".lb2", u".lb3", u".lb4", u".lb5", u".uul", u".uul.journal"};

} // namespace

Text ProjectBaseName(const Path& chosenFile)
{
    const Text name = FromUtf8(chosenFile.filename().string());
    // Everything before the first "."; a name without one gives an empty base.
    return Copy(name, 1, static_cast<long long>(Pos(u".", name)) - 1);
}

bool IsProjectFile(const Path& path)
{
    std::string extension = path.extension().string();
    // Lower-cased byte by byte, so "X.UUL" counts too; only the last extension is compared, so
    // "X.uul.journal" does not.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".uul";
}

Text ProjectDisplayName(const std::optional<Path>& projectFile)
{
    return projectFile ? ProjectBaseName(*projectFile) : Text(u"Без имени");
}

Text SaveChangesQuestion(const std::optional<Path>& projectFile)
{
    return u"Сохранить изменения в проекте «" + ProjectDisplayName(projectFile) + u"»?";
}

Path ProjectFile(const Path& folder, const Text& base, TextView suffix)
{
    return folder / ToUtf8(base + Text(suffix));
}

Text FunctionProgramFileName(const Text& base, std::size_t index)
{
    return base + u"_part" + Decimal(static_cast<long long>(index)) + u".ob3";
}

Path FunctionProgramFile(const Path& folder, const Text& base, std::size_t index)
{
    return folder / ToUtf8(FunctionProgramFileName(base, index));
}

std::optional<std::size_t> FunctionProgramIndex(const Text& fileName, const Text& base)
{
    const Text prefix = base + u"_part";
    if (!fileName.starts_with(prefix) || !fileName.ends_with(u".ob3"))
        return std::nullopt;
    // Strips the prefix and the four characters of ".ob3": B_part12.ob3 with base B gives "12".
    const Text number = fileName.substr(prefix.size(), fileName.size() - prefix.size() - 4);
    // At most six digits keep the number well inside the range std::stoul converts.
    if (number.empty() || number.size() > 6 || number.find_first_not_of(u"0123456789") != Text::npos)
        return std::nullopt;
    const std::size_t index = std::stoul(ToUtf8(number));
    // Writing the index back and comparing accepts only the spelling FunctionProgramFileName
    // itself gives, so each index names one file.
    if (FunctionProgramFileName(base, index) != fileName)
        return std::nullopt;
    return index;
}

Path TemporaryFileOf(const Path& file, const Text& saveName)
{
    // An empty save name gives the plain B.tv1.saving; otherwise B.tv1.<save name>.saving keeps
    // temporaries of different saves apart.
    return Path(file.string() + (saveName.empty() ? "" : "." + ToUtf8(saveName)) + ".saving");
}

Text NewSaveName()
{
    // The name joins the process id, 32 random bits as eight hex digits and a counter; process id
    // 4242, bits 1a2b3c4d and counter 0 give "4242-1a2b3c4d0". The mutex guards the shared
    // generator, the counter is atomic.
    static std::atomic<unsigned> counter{0};
    static std::mt19937 random{std::random_device{}()};
    static std::mutex mutex;
    unsigned salt = 0;
    {
        const std::lock_guard guard(mutex);
        salt = static_cast<unsigned>(random());
    }
    char name[48];
    std::snprintf(name, sizeof name, "%ld-%08x%x", static_cast<long>(::getpid()), salt, counter++);
    return FromUtf8(name);
}

bool IsProjectTemporaryName(const Text& fileName, const Text& base)
{
    constexpr TextView kSuffix = u".saving";
    if (!fileName.ends_with(kSuffix))
        return false;
    const Text file = fileName.substr(0, fileName.size() - kSuffix.size());
    // The plain form that an empty save name gives, such as B.tv1.saving.
    if (IsProjectFileName(file, base))
        return true;
    const std::size_t dot = file.rfind(u'.');
    // Otherwise the text after the last dot must be a save name made only of lower-case hex digits
    // and hyphens, as NewSaveName writes, and the part before it a project file name.
    if (dot == Text::npos || dot + 1 == file.size() ||
        file.find_first_not_of(u"0123456789abcdef-", dot + 1) != Text::npos)
        return false;
    return IsProjectFileName(file.substr(0, dot), base);
}

Path SaveJournalFile(const Path& folder, const Text& base)
{
    return ProjectFile(folder, base, u".uul.journal");
}

bool IsProjectFileName(const Text& fileName, const Text& base)
{
    for (TextView suffix : kSuffixes)
        if (fileName == base + Text(suffix))
            return true;
    return FunctionProgramIndex(fileName, base).has_value();
}
