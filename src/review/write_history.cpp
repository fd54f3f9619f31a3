/*
 * Keeps a history of device writes as JSON lines. MakeWriteRecord combines a write outcome, the
 * project's fingerprint and this process's user, host and time into a WriteRecord. WriteRecordLine
 * puts it on one line, and RecordWrite appends that line to the history beside the project and to
 * the state folder's, also saving a copy of the project after a complete write. ReadWriteHistory
 * reads the lines back through ParseWriteRecordLine, skipping damaged ones with a warning, and
 * FindLastCompleteWrite picks the later complete write of a fingerprint from both histories.
 * KeepWriteRecord is the entry point after a write and turns failures into one message.
 */
#include "review/write_history.h"

#include "link/fingerprint.h"
#include "link/write_log_folder.h"
#include "persist/project_names.h"
#include "persist/project_save.h"

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>

using Json = nlohmann::ordered_json;

namespace {

// A complete outcome is named "complete" whatever its end. The other names are the keys
// WriteResultText looks up, with terminatorSent stored as "framesSkipped". A value outside these
// cases gives "failed", which WriteResultText shows with its generic text.
Text EndName(const WriteOutcome& outcome)
{
    if (outcome.complete)
        return u"complete";
    switch (outcome.end) {
    case TransferEnd::nothingToSend: return u"nothingToSend";
    case TransferEnd::openFailed: return u"openFailed";
    case TransferEnd::deviceFailed: return u"deviceFailed";
    case TransferEnd::noValidReply: return u"noValidReply";
    case TransferEnd::refused: return u"refused";
    case TransferEnd::stopped: return u"stopped";
    case TransferEnd::nothingLeft: return u"nothingLeft";
    case TransferEnd::terminatorSent: return u"framesSkipped";
    }
    return u"failed";
}

Text StateName(ImageState state)
{
    switch (state) {
    case ImageState::written: return u"written";
    case ImageState::untouched: return u"untouched";
    case ImageState::mixed: return u"mixed";
    case ImageState::maybePart: return u"maybePart";
    }
    return u"mixed";
}

std::string Utf8(const Text& text)
{
    return ToUtf8(text);
}

Json TextList(const std::vector<Text>& texts)
{
    Json list = Json::array();
    for (const Text& text : texts)
        list.push_back(Utf8(text));
    return list;
}

// A missing key and a JSON null both give an empty text, matching how empty fields are written as
// null. A non-string value throws, and ParseWriteRecordLine turns that into a rejected line.
Text TextOf(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return {};
    return FromUtf8(found->get<std::string>());
}

// Unlike TextOf, the key must be present and hold an array of strings; json.at throws otherwise,
// so a line lacking any block list is rejected.
std::vector<Text> TextsOf(const Json& json, const char* key)
{
    std::vector<Text> texts;
    for (const Json& item : json.at(key))
        texts.push_back(FromUtf8(item.get<std::string>()));
    return texts;
}

// Appends one line in one write; false when it did not all reach the file.
bool AppendLine(const std::filesystem::path& file, const std::string& line)
{
    // The stream state after the flush reflects open, write and flush failures alike. A folder
    // that could not be created therefore shows up here as a failed open.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    return static_cast<bool>(out);
}

Text Quoted(const std::filesystem::path& path)
{
    return u"«" + FromUtf8(path.string()) + u"»";
}

} // namespace

Text IsoLocalTime(std::chrono::system_clock::time_point time)
{
    // localtime_r fills a caller-owned tm, so concurrent calls share no static buffer. The 40-byte
    // buffer easily holds the 24 characters of «2026-12-14T09:21:16+0300».
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso = text;
    // strftime writes the offset as +0300; ISO 8601's extended form is +03:00.
    if (iso.size() >= 5)
        iso.insert(iso.size() - 2, ":");
    return FromUtf8(iso);
}

WriteContext CurrentWriteContext(std::chrono::system_clock::time_point time, const Text& programVersion)
{
    WriteContext context{time, {}, {}, programVersion};
    // The user name comes from the password entry of the real user id, with the USER environment
    // variable as a fallback. When both fail, user stays empty.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
        context.user = FromUtf8(entry->pw_name);
    else if (const char* user = std::getenv("USER"))
        context.user = FromUtf8(user);
    char host[256] = {};
    // Passing one byte less than the zeroed buffer keeps its last byte zero, so the name is
    // terminated even when truncated.
    if (gethostname(host, sizeof host - 1) == 0)
        context.host = FromUtf8(host);
    return context;
}

WriteRecord MakeWriteRecord(const Project& project, const std::optional<std::filesystem::path>& projectFile,
                            const WriteOutcome& outcome, const BridgeIdentity& bridge,
                            const std::filesystem::path& transferLog, const WriteContext& context)
{
    WriteRecord record;
    record.time = IsoLocalTime(context.time);
    record.user = context.user;
    record.host = context.host;
    record.programVersion = context.programVersion;
    // The path is recorded as absolute and normalised. If making it absolute fails, the given path
    // is normalised as it is. With no file, projectFile stays empty and is written as null.
    if (projectFile) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*projectFile, error);
        record.projectFile = FromUtf8((error ? *projectFile : absolute).lexically_normal().string());
    }
    // This fingerprint also names the folder of the copy kept after a complete write.
    record.fingerprint = ConfigurationFingerprint(project);
    record.end = EndName(outcome);
    record.complete = outcome.complete;
    record.structureFile = StateName(outcome.structureFile);
    record.writtenBlocks = outcome.writtenBlocks;
    record.mixedBlocks = outcome.mixedBlocks;
    record.maybePartBlocks = outcome.maybePartBlocks;
    record.skippedBlocks = outcome.skippedBlocks;
    record.untouchedBlocks = outcome.untouchedBlocks;
    record.bridge = bridge;
    // An empty path gives an empty text, which is written as null.
    record.transferLog = transferLog.empty() ? Text() : FromUtf8(transferLog.string());
    return record;
}

std::string WriteRecordLine(const WriteRecord& record)
{
    // Optional fields become JSON null when empty, while time, user, host and the other plain
    // fields are always written as strings. ordered_json keeps the keys in this order.
    auto orNull = [](const Text& text) { return text.empty() ? Json(nullptr) : Json(Utf8(text)); };
    const Json json{
        {"time", Utf8(record.time)},
        {"user", Utf8(record.user)},
        {"host", Utf8(record.host)},
        {"programVersion", Utf8(record.programVersion)},
        {"projectFile", orNull(record.projectFile)},
        {"fingerprint", Utf8(record.fingerprint)},
        {"end", Utf8(record.end)},
        {"complete", record.complete},
        {"structureFile", Utf8(record.structureFile)},
        {"writtenBlocks", TextList(record.writtenBlocks)},
        {"mixedBlocks", TextList(record.mixedBlocks)},
        {"maybePartBlocks", TextList(record.maybePartBlocks)},
        {"skippedBlocks", TextList(record.skippedBlocks)},
        {"untouchedBlocks", TextList(record.untouchedBlocks)},
        {"bridge",
         {{"kind", Utf8(record.bridge.kind)},
          {"description", orNull(record.bridge.description)},
          {"serial", orNull(record.bridge.serial)},
          {"busPath", orNull(record.bridge.busPath)}}},
        {"transferLog", orNull(record.transferLog)},
    };
    // No indentation keeps the record on one line, as a JSON-lines file needs. ensure_ascii false
    // keeps Cyrillic as UTF-8, and the replace handler substitutes invalid UTF-8 instead of
    // throwing.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<WriteRecord> ParseWriteRecordLine(const std::string& line)
{
    // Any exception counts as "not a record": bad JSON, or a missing complete, bridge or block
    // list, or a wrong type.
    try {
        const Json json = Json::parse(line);
        WriteRecord record;
        record.time = TextOf(json, "time");
        record.user = TextOf(json, "user");
        record.host = TextOf(json, "host");
        record.programVersion = TextOf(json, "programVersion");
        record.projectFile = TextOf(json, "projectFile");
        record.fingerprint = TextOf(json, "fingerprint");
        record.end = TextOf(json, "end");
        record.complete = json.at("complete").get<bool>();
        record.structureFile = TextOf(json, "structureFile");
        record.writtenBlocks = TextsOf(json, "writtenBlocks");
        record.mixedBlocks = TextsOf(json, "mixedBlocks");
        record.maybePartBlocks = TextsOf(json, "maybePartBlocks");
        record.skippedBlocks = TextsOf(json, "skippedBlocks");
        record.untouchedBlocks = TextsOf(json, "untouchedBlocks");
        const Json& bridge = json.at("bridge");
        record.bridge = {TextOf(bridge, "kind"), TextOf(bridge, "description"), TextOf(bridge, "serial"),
                         TextOf(bridge, "busPath")};
        record.transferLog = TextOf(json, "transferLog");
        // A line without a time, fingerprint or end is rejected, even if it parsed.
        if (record.time.empty() || record.fingerprint.empty() || record.end.empty())
            return std::nullopt;
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::filesystem::path ProjectWritesFile(const std::filesystem::path& projectFile)
{
    // Example: «/p/B.uul» gives «/p/B.writes.jsonl».
    return projectFile.parent_path() / (ToUtf8(ProjectBaseName(projectFile)) + ".writes.jsonl");
}

std::filesystem::path StateWritesFile(const std::filesystem::path& stateFolder)
{
    return stateFolder / "writes.jsonl";
}

std::filesystem::path WrittenConfigurationFile(const std::filesystem::path& stateFolder, const Text& fingerprint)
{
    const std::string name = ToUtf8(fingerprint);
    // The fingerprint serves as both folder and file name, so complete writes of the same
    // configuration all use one folder.
    return stateFolder / "configurations" / name / (name + ".uul");
}

std::vector<Text> RecordWrite(const Project& project, const WriteRecord& record,
                              const std::optional<std::filesystem::path>& projectFile,
                              const std::optional<std::filesystem::path>& stateFolder)
{
    std::vector<Text> problems;
    const std::string line = WriteRecordLine(record);
    std::vector<std::filesystem::path> files;
    // Only a path that IsProjectFile accepts gets a history beside it; ProjectWriteHistory reads
    // with the same test.
    if (projectFile && IsProjectFile(*projectFile))
        files.push_back(ProjectWritesFile(*projectFile));
    if (stateFolder)
        files.push_back(StateWritesFile(*stateFolder));
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        // An error here is ignored; a folder that cannot be made surfaces as the append failing
        // and is reported for that file.
        std::filesystem::create_directories(file.parent_path(), error);
        if (!AppendLine(file, line))
            problems.push_back(u"запись о записи не добавлена в " + Quoted(file));
    }
    // The copy is kept only after a complete write and only with a state folder. The throwing
    // create_directories is caught here together with save failures.
    if (record.complete && stateFolder) {
        const std::filesystem::path copy = WrittenConfigurationFile(*stateFolder, record.fingerprint);
        try {
            std::filesystem::create_directories(copy.parent_path());
            SaveProjectFiles(project, copy.parent_path(), record.fingerprint);
        } catch (const std::exception& error) {
            problems.push_back(u"копия записанной конфигурации не сохранена в " + Quoted(copy.parent_path()) + u": " +
                               FromUtf8(error.what()));
        }
    }
    return problems;
}

std::optional<Text> KeepWriteRecord(const Project& project, const std::optional<std::filesystem::path>& projectFile,
                                    const WriteOutcome& outcome, const BridgeIdentity& bridge,
                                    const std::filesystem::path& transferLog, const Text& programVersion)
{
    std::vector<Text> problems;
    // Building the record is also inside the try. A missing state folder is reported, yet the
    // project's history is still appended.
    try {
        const WriteRecord record =
            MakeWriteRecord(project, projectFile, outcome, bridge, transferLog,
                            CurrentWriteContext(std::chrono::system_clock::now(), programVersion));
        const std::optional<std::filesystem::path> stateFolder = WriteLogFolder();
        if (!stateFolder)
            problems.push_back(u"папка состояния не задана: нет ни XDG_STATE_HOME, ни HOME");
        for (Text& problem : RecordWrite(project, record, projectFile, stateFolder))
            problems.push_back(std::move(problem));
    } catch (const std::exception& error) {
        problems.push_back(FromUtf8(error.what()));
    }
    if (problems.empty())
        return std::nullopt;
    return WriteRecordProblemMessage(problems);
}

Text WriteRecordProblemMessage(const std::vector<Text>& problems)
{
    // The message is this sentence, then one «– problem» line per problem, then a closing period.
    Text text = u"Запись в устройство выполнена, как сказано выше, но в истории записей она отмечена не полностью:";
    for (const Text& problem : problems)
        text += u"\n– " + problem;
    return text + u".";
}

WriteHistory ReadWriteHistory(const std::filesystem::path& file)
{
    WriteHistory history;
    // A missing or unreadable file makes the first getline fail, giving an empty history with no
    // warning.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // Every physical line is counted, blank ones included, so warnings give the file's own line
    // numbers.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // A trailing carriage return is dropped, so files with CRLF line ends still parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (auto record = ParseWriteRecordLine(line))
            history.records.push_back(std::move(*record));
        else
            history.warnings.push_back(Quoted(file) + u": строка " + Decimal(static_cast<long long>(number)) +
                                       u" повреждена и пропущена.");
    }
    return history;
}

std::optional<WriteRecord> LastCompleteWrite(const std::vector<WriteRecord>& records, const Text& fingerprint)
{
    // The search runs from the end because records are oldest first, so the first match is the
    // latest.
    const auto found = std::find_if(records.rbegin(), records.rend(), [&](const WriteRecord& record) {
        return record.complete && record.fingerprint == fingerprint;
    });
    return found == records.rend() ? std::nullopt : std::optional<WriteRecord>(*found);
}

std::optional<WriteRecord> LastCompleteWrite(const std::vector<WriteRecord>& records)
{
    const auto found =
        std::find_if(records.rbegin(), records.rend(), [](const WriteRecord& record) { return record.complete; });
    return found == records.rend() ? std::nullopt : std::optional<WriteRecord>(*found);
}

Text WriteResultText(const WriteRecord& record)
{
    if (record.complete)
        return u"полностью";
    // Lookup is by the stored end name, and "nothingLeft" and "framesSkipped" share one text.
    // "failed" and any unknown name fall through to the generic text.
    static const std::pair<const char16_t*, const char16_t*> results[] = {
        {u"stopped", u"остановлена"},
        {u"openFailed", u"не начата"},
        {u"deviceFailed", u"прервана: устройство не отвечает"},
        {u"noValidReply", u"прервана: нет ответа"},
        {u"refused", u"прервана: кадр отвергнут"},
        {u"nothingLeft", u"не полностью: кадры пропущены"},
        {u"framesSkipped", u"не полностью: кадры пропущены"},
    };
    for (const auto& [end, text] : results)
        if (record.end == end)
            return text;
    return u"не полностью";
}

Text WriteDateText(const WriteRecord& record)
{
    // The first 19 characters drop the offset, and the T becomes a space:
    // «2026-12-14T09:21:16+03:00» gives «2026-12-14 09:21:16». A shorter time is copied as it is.
    Text date = record.time.substr(0, 19);
    if (date.size() > 10 && date[10] == u'T')
        date[10] = u' ';
    return date;
}

WriteHistory ProjectWriteHistory(const std::optional<std::filesystem::path>& projectFile)
{
    if (!projectFile || !IsProjectFile(*projectFile))
        return {};
    return ReadWriteHistory(ProjectWritesFile(*projectFile));
}

WriteHistory ComputerWriteHistory()
{
    const auto folder = WriteLogFolder();
    return folder ? ReadWriteHistory(StateWritesFile(*folder)) : WriteHistory{};
}

std::optional<WriteRecord> FindLastCompleteWrite(const std::optional<std::filesystem::path>& projectFile,
                                                 const Text& fingerprint)
{
    // An empty fingerprint returns none before any file is read. Otherwise both histories are read
    // afresh on each call.
    if (fingerprint.empty())
        return std::nullopt;
    auto inProject = LastCompleteWrite(ProjectWriteHistory(projectFile).records, fingerprint);
    auto onComputer = LastCompleteWrite(ComputerWriteHistory().records, fingerprint);
    if (!inProject)
        return onComputer;
    if (!onComputer)
        return inProject;
    // Times compare as text, which orders ISO times that share an offset. On equal times the
    // project's record is kept.
    return onComputer->time > inProject->time ? onComputer : inProject;
}

void AddLastCompleteWrite(ConfigurationReport& report, const std::optional<WriteRecord>& write)
{
    // Example value: «2026-12-14 09:21:16, user@host, из «/p/B.uul»». The project part is omitted
    // when the write had no file.
    const Text value = write ? WriteDateText(*write) + u", " + write->user + u"@" + write->host +
                                   (write->projectFile.empty() ? Text() : u", из «" + write->projectFile + u"»")
                             : Text(u"не записана (в истории записей нет полной записи этой конфигурации)");
    const auto fingerprint = std::find_if(report.facts.begin(), report.facts.end(),
                                          [](const auto& fact) { return fact.first == u"Отпечаток конфигурации"; });
    // The fact goes right after the fingerprint fact, or last when the report has none.
    report.facts.insert(fingerprint == report.facts.end() ? report.facts.end() : fingerprint + 1,
                        {u"Последняя полная запись в устройство", value});
}
