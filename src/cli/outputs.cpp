/*
 * Works out which files an input stands for and checks proposed outputs against them by file
 * identity, so a command can refuse before writing anything. OutputFileProblem separately tests
 * whether a regular file could be created at a path. It does this by creating an exclusive probe
 * file beside the path and removing it at once.
 */
#include "cli/outputs.h"

#include "import/tarvel_import.h"
#include "persist/project_names.h"
#include "text/file_error.h"
#include "text/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

std::vector<fs::path> InputFiles(const InputOptions& input)
{
    const fs::path path = input.input;
    std::vector<fs::path> files = {path};
    if (IsProjectFile(path)) {
        const Text base = ProjectBaseName(path);
        std::error_code error;
        // A bare file name has an empty parent path, so the current folder is listed instead. A
        // listing error is kept in `error` rather than thrown, and then only the input itself is
        // returned.
        for (const auto& entry : fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), error)) {
            const Text name = FromUtf8(entry.path().filename().string());
            // Its files, their temporaries, the journal and the lock file.
            if (IsProjectFileName(name, base) || name.starts_with(base + u".") || name.starts_with(base + u"_part"))
                files.push_back(entry.path());
        }
    } else if (input.tarvel) {
        const TarvelCompanions companions = TarvelCompanionFiles(path);
        files.push_back(companions.outputList);
        files.push_back(companions.logic);
    }
    return files;
}

bool RefuseOutputOverInput(CommandContext& context, const std::vector<fs::path>& outputs, const InputOptions& input)
{
    const std::vector<fs::path> inputs = InputFiles(input);
    for (const fs::path& output : outputs) {
        const auto written = IdentityOf(output);
        // An output whose identity is empty is skipped, so it is never compared against the
        // inputs.
        if (!written)
            continue;
        for (const fs::path& read : inputs)
            if (IdentityOf(read) == written) {
                context.dialogs.error(u"Ошибка! Файл вывода " + QuotedPath(output) + u" — это входной файл " +
                                      QuotedPath(read) +
                                      u": команда не записывает поверх своих входных файлов. Ничего не записано.");
                return true;
            }
    }
    return false;
}

std::optional<Text> OutputFileProblem(const fs::path& path)
{
    struct stat status {};
    // A failing stat, such as for a path that does not exist yet, is not a problem; only an
    // existing entry that is not a regular file is.
    if (::stat(path.c_str(), &status) == 0)
        if (const auto kind = NotRegularFileKind(status.st_mode))
            return QuotedPath(path) + u": " + *kind + u", а не обычный файл";
    const fs::path probe = UniqueTemporaryOf(path, ".probe");
    // O_EXCL on a unique name creates a new file and never touches an existing one. A failure,
    // such as a missing or read-only folder, is reported with the system's error text.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QuotedPath(path) + u": " + SystemErrorText(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}
