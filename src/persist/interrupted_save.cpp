/*
 * Brings a project folder back to one whole project after a save that stopped part way. Inspect
 * reads the save journal, checks each file it names against the recorded size and CRC, and decides
 * whether the save is completed or discarded and which stray temporaries go; it throws when files
 * were already being replaced and one is not whole. Apply carries that decision out through
 * FolderOperations, Describe words it for the user, and SourcesOf maps each project file to the
 * temporary an open should read instead. RepairProjectFolder and SettleInterruptedSave run these
 * steps in order.
 */
#include "persist/interrupted_save.h"

#include "persist/project_names.h"
#include "persist/save_journal.h"
#include "text/file_error.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// 1 << 20 = 1 048 576 bytes, passed when the journal is read.
constexpr std::size_t kMaxJournalBytes = 1u << 20;

// What the folder holds of an interrupted save.
struct FolderState {
    // complete: every file the journal names is whole, so the save can be finished; discard: a
    // temporary is not whole while no file had yet been replaced, so the earlier project stands.
    enum class Journal { none, complete, discard };
    Journal journal = Journal::none;
    Path journalFile;
    std::vector<std::pair<Path, Path>> moves; // temporary → file, for a save to complete
    std::vector<Path> removals;               // likewise
    std::vector<Path> temporaries;            // to remove: every temporary not moved

    // No journal and no stray temporary: callers change nothing and show no message.
    bool empty() const { return journal == Journal::none && temporaries.empty(); }
};

bool Exists(const Path& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present; on an
    // error the status has no known type and exists gives false.
    return fs::exists(fs::symlink_status(path, error));
}

// Whole only when it is a regular file of exactly the recorded size whose CRC-32 matches; any file
// system error makes it not whole.
bool IsWhole(const Path& file, const SaveJournal::File& entry)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) != entry.size || error)
        return false;
    return Crc32(ReadFileBytes(file, entry.size)) == entry.crc;
}

std::vector<Path> ProjectTemporaries(const Path& folder, const Text& base)
{
    std::vector<Path> temporaries;
    std::error_code error;
    // A folder that cannot be listed yields no temporaries, since the error is taken into the code
    // rather than thrown.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (IsProjectTemporaryName(FromUtf8(entry.path().filename().string()), base))
            temporaries.push_back(entry.path());
    // The sorted order is the order of removal and of the names listed in the message.
    std::sort(temporaries.begin(), temporaries.end());
    return temporaries;
}

// A journal that names anything but this project's files is not one a save wrote.
SaveJournal ReadJournal(const Path& journalFile, const Text& base)
{
    // A journal that does not parse, or lists no files, is invalid.
    const auto journal = ParseSaveJournal(ReadFileBytes(journalFile, kMaxJournalBytes));
    bool valid = journal && !journal->files.empty();
    std::set<Text> names;
    for (const SaveJournal::File& file : valid ? journal->files : std::vector<SaveJournal::File>{})
        valid = valid && IsProjectFileName(file.name, base) && file.name != base + u".uul.journal" &&
                names.insert(file.name).second;
    // Removals may only name function program files of this project.
    for (const Text& name : valid ? journal->removals : std::vector<Text>{})
        valid = valid && FunctionProgramIndex(name, base).has_value();
    if (!valid)
        throw std::runtime_error(ToUtf8(
            u"Журнал сохранения " + QuotedPath(journalFile) +
            u" повреждён: неизвестно, какие файлы проекта прерванное сохранение успело заменить (чтобы открыть проект "
            u"в том виде, в каком лежат его файлы, удалите журнал)"));
    return *journal;
}

FolderState Inspect(const Path& folder, const Text& base)
{
    FolderState state;
    state.journalFile = SaveJournalFile(folder, base);
    std::set<Path> moved;
    if (Exists(state.journalFile)) {
        const SaveJournal journal = ReadJournal(state.journalFile, base);
        std::optional<Path> damaged;
        bool replacing = false; // a temporary is gone: the save had begun to move files into place
        for (const SaveJournal::File& entry : journal.files) {
            const Path file = folder / ToUtf8(entry.name);
            // The temporary carries the journal's save name, so temporaries of any other save are
            // not taken for this one and end among the strays to remove.
            const Path temporary = TemporaryFileOf(file, journal.saveName);
            // A temporary still present must itself be whole to be moved; a missing one means it
            // was already renamed into place, so the project file must now match the entry
            // instead.
            if (Exists(temporary)) {
                if (IsWhole(temporary, entry))
                    state.moves.emplace_back(temporary, file);
                else if (!damaged)
                    damaged = temporary;
            } else {
                replacing = true;
                if (!IsWhole(file, entry) && !damaged)
                    damaged = file;
            }
        }
        // Once any file has been replaced, neither the old nor the new project is whole in the
        // folder; e.g. the .tv1 file already moved while the .lb1 temporary is cut short.
        if (damaged && replacing)
            throw std::runtime_error(
                ToUtf8(u"Сохранение проекта " + QuotedPath(ProjectFile(folder, base, u".uul")) +
                       u" было прервано, когда оно уже заменяло файлы, а файл " + QuotedPath(*damaged) +
                       u" не такой, каким его записало сохранение: в папке часть файлов проекта новая, часть прежняя"));
        if (damaged) {
            state.journal = FolderState::Journal::discard;
            // Nothing had been replaced, so discarding keeps the earlier project; with no moves
            // every temporary, whole or not, falls to the strays below.
            state.moves.clear();
        } else {
            state.journal = FolderState::Journal::complete;
            // Removals belong to the new project, so they are applied only when completing.
            for (const Text& name : journal.removals)
                state.removals.push_back(folder / ToUtf8(name));
            // Temporaries about to be moved are kept out of the stray list.
            for (const auto& move : state.moves)
                moved.insert(move.first);
        }
    }
    for (const Path& temporary : ProjectTemporaries(folder, base))
        if (!moved.contains(temporary))
            state.temporaries.push_back(temporary);
    return state;
}

void Apply(const FolderState& state, const Path& folder, FolderOperations& operations)
{
    // The journal is removed only after the renames and removals are synced: a stop before that
    // leaves the journal, and the next Inspect finds the moved files whole and completes the rest.
    if (state.journal == FolderState::Journal::complete) {
        for (const auto& [temporary, file] : state.moves)
            operations.rename(temporary, file);
        for (const Path& file : state.removals)
            operations.remove(file);
        operations.syncFolder(folder);
        operations.remove(state.journalFile);
    } else if (state.journal == FolderState::Journal::discard) {
        // The journal goes first: temporaries without it are never taken for a save.
        operations.remove(state.journalFile);
        // This sync makes the journal's removal durable before any temporary disappears.
        operations.syncFolder(folder);
    }
    // Stray temporaries go last in every case, followed by one more folder sync.
    for (const Path& temporary : state.temporaries)
        operations.remove(temporary);
    operations.syncFolder(folder);
}

// repaired: Apply changed the folder; read: readOnly access, nothing changed; repairFailed: Apply
// threw part way.
enum class Outcome { repaired, read, repairFailed };

// Builds the user's message from the state and the outcome; `reason`, the failed repair's error
// text, is used only for repairFailed.
Text Describe(const FolderState& state, const Path& folder, const Text& base, Outcome outcome, const Text& reason = {})
{
    const Text project = QuotedPath(ProjectFile(folder, base, u".uul"));
    Text text;
    const bool repaired = outcome == Outcome::repaired;
    switch (state.journal) {
    case FolderState::Journal::complete:
        text = u"Сохранение проекта " + project + u" было прервано, когда все его файлы уже были записаны целиком" +
               (repaired ? u"; оно завершено, проект открыт в сохранённом виде."
                         : u": проект прочитан в сохранённом виде.");
        break;
    case FolderState::Journal::discard:
        text = u"Сохранение проекта " + project + u" было прервано, когда ещё не все его файлы были записаны" +
               (repaired ? u"; недописанные файлы удалены, проект открыт в том виде, в каком был сохранён раньше."
                         : u": проект прочитан в том виде, в каком был сохранён раньше.");
        break;
    case FolderState::Journal::none:
        if (state.temporaries.empty())
            break;
        text = u"В папке проекта " + project + u" остались временные файлы незавершённой записи (";
        for (std::size_t i = 0; i < state.temporaries.size(); ++i)
            text += (i ? u", " : u"") + FromUtf8(state.temporaries[i].filename().string());
        text += repaired ? u"): они удалены, проект открыт в том виде, в каком был сохранён."
                         : u"): проект прочитан без них.";
        break;
    }
    if (outcome == Outcome::read)
        text += u" Файлы в папке не изменены.";
    // After a failed repair the state inspected again may be empty and give no first sentence; the
    // joining space is then left out.
    if (outcome == Outcome::repairFailed)
        text += (text.empty() ? u"" : u" ") +
                Sentence(u"Привести папку проекта " + project + u" в порядок не удалось: " + reason);
    return text;
}

// Turns the moves round into file → temporary, so an open reads each whole temporary in place of
// its file; a discarded save has no moves and every file is read as it lies.
ProjectFileSources SourcesOf(const FolderState& state)
{
    std::map<Path, Path> temporaries;
    for (const auto& [temporary, file] : state.moves)
        temporaries.emplace(file, temporary);
    return ProjectFileSources(std::move(temporaries));
}

} // namespace

Text RepairProjectFolder(const Path& folder, const Text& base, FolderOperations& operations)
{
    // Unlike SettleInterruptedSave, errors of Inspect and Apply reach the caller unchanged.
    const FolderState state = Inspect(folder, base);
    if (state.empty())
        return {};
    Apply(state, folder, operations);
    return Describe(state, folder, base, Outcome::repaired);
}

ProjectFileSources SettleInterruptedSave(const Path& folder, const Text& base, FolderAccess access,
                                         MessageSink& messages, FolderOperations& operations)
{
    FolderState state;
    try {
        // Inspect only reads, so a damaged journal, or a damaged file after replacing began, is
        // rethrown with the note that nothing was opened or changed.
        state = Inspect(folder, base);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(
            ToUtf8(Sentence(FromUtf8(error.what())) + u" Проект не открыт, файлы в папке не изменены."));
    }
    if (state.empty())
        return {};
    // The folder stays as it is; the open reads the whole temporaries in place of the files they
    // would replace.
    if (access == FolderAccess::readOnly) {
        messages.warning(Describe(state, folder, base, Outcome::read));
        return SourcesOf(state);
    }
    Text reason;
    try {
        Apply(state, folder, operations);
        messages.information(Describe(state, folder, base, Outcome::repaired));
        // After a full repair every file is in place, so no file is read from elsewhere.
        return {};
    } catch (const std::runtime_error& error) {
        reason = FromUtf8(error.what());
    }
    // Whatever the repair got done, the folder still holds one whole project: read that.
    state = Inspect(folder, base);
    messages.warning(Describe(state, folder, base, Outcome::repairFailed, reason));
    return SourcesOf(state);
}
