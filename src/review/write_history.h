// The history of writes into the device: every write, complete or not, from
// the window or the headless tool, is one JSON line appended to
// B.writes.jsonl beside the project file B.uul (when the project has one)
// and to writes.jsonl in the state folder of the transfer logs. A complete
// write also keeps a copy of the project as written in that folder, under
// configurations/FINGERPRINT/FINGERPRINT.uul, so that what is in the device
// can be compared with after the project has changed. Saves and opens never
// touch these files.
#pragma once

#include "link/bridge_identity.h"
#include "link/write_outcome.h"
#include "model/project.h"
#include "review/configuration_report.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct WriteRecord {
    Text time; // ISO 8601 with its offset: «2026-12-14T09:21:16+03:00»
    Text user;
    Text host;
    Text programVersion;
    Text projectFile; // absolute; "" for a project that has no file
    Text fingerprint;
    Text end; // how the transfer ended: "complete", "stopped", "refused", …
    bool complete = false;
    Text structureFile; // "written", "untouched", "mixed", "maybePart"
    std::vector<Text> writtenBlocks;
    std::vector<Text> mixedBlocks;
    std::vector<Text> maybePartBlocks; // frames sent without an answer: perhaps written in part
    std::vector<Text> skippedBlocks;   // skipped after the device refused a frame
    std::vector<Text> untouchedBlocks;
    BridgeIdentity bridge;
    Text transferLog; // "" for none
    bool operator==(const WriteRecord&) const = default;
};

// Where and by whom a write is made, and by which program.
struct WriteContext {
    std::chrono::system_clock::time_point time;
    Text user;
    Text host;
    Text programVersion;
};

// The user and the host of this process, the given time and version.
WriteContext CurrentWriteContext(std::chrono::system_clock::time_point time, const Text& programVersion);

// «2026-12-14T09:21:16+03:00», local time.
Text IsoLocalTime(std::chrono::system_clock::time_point time);

WriteRecord MakeWriteRecord(const Project& project, const std::optional<std::filesystem::path>& projectFile,
                            const WriteOutcome& outcome, const BridgeIdentity& bridge,
                            const std::filesystem::path& transferLog, const WriteContext& context);

std::string WriteRecordLine(const WriteRecord& record);
// None when the line is not a record.
std::optional<WriteRecord> ParseWriteRecordLine(const std::string& line);

// B.writes.jsonl beside B.uul.
std::filesystem::path ProjectWritesFile(const std::filesystem::path& projectFile);
// writes.jsonl in the state folder.
std::filesystem::path StateWritesFile(const std::filesystem::path& stateFolder);
// configurations/FINGERPRINT/FINGERPRINT.uul in the state folder.
std::filesystem::path WrittenConfigurationFile(const std::filesystem::path& stateFolder, const Text& fingerprint);

// Appends the record to the project's and to the state folder's history and,
// after a complete write, keeps the copy of the project as written. Returns
// what could not be done (one text each), never throws: the write itself is
// done whatever happens here. stateFolder none: only the project's history.
std::vector<Text> RecordWrite(const Project& project, const WriteRecord& record,
                              const std::optional<std::filesystem::path>& projectFile,
                              const std::optional<std::filesystem::path>& stateFolder);

// The one call after a write whose outcome is known: makes its record (now,
// this user and host) and keeps it in the project's history, when the
// project has a .uul file, and in the state folder of the transfer logs.
// projectFile: the file the project was read from (a structure description
// is named in the record but gets no history beside it). Returns the message
// to show when the record could not all be kept.
std::optional<Text> KeepWriteRecord(const Project& project, const std::optional<std::filesystem::path>& projectFile,
                                    const WriteOutcome& outcome, const BridgeIdentity& bridge,
                                    const std::filesystem::path& transferLog, const Text& programVersion);

// The message after a write whose record could not all be kept.
Text WriteRecordProblemMessage(const std::vector<Text>& problems);

struct WriteHistory {
    std::vector<WriteRecord> records; // oldest first
    // «file: строка 3 повреждена и пропущена.», one for each damaged line.
    std::vector<Text> warnings;
};

// The records of a history file, oldest first; a missing file has none.
WriteHistory ReadWriteHistory(const std::filesystem::path& file);

// The last complete write of the fingerprint, if any.
std::optional<WriteRecord> LastCompleteWrite(const std::vector<WriteRecord>& records, const Text& fingerprint);
// The last complete write of any configuration, if any.
std::optional<WriteRecord> LastCompleteWrite(const std::vector<WriteRecord>& records);

// How a write ended, as the window lists it: «полностью», «остановлена», …
Text WriteResultText(const WriteRecord& record);
// «2026-12-14 09:21:16» from the record's time.
Text WriteDateText(const WriteRecord& record);

// The records of the project's history (none for a project without a
// file) and of this computer's, with their warnings.
WriteHistory ProjectWriteHistory(const std::optional<std::filesystem::path>& projectFile);
WriteHistory ComputerWriteHistory();

// The last complete write of the fingerprint in the project's or this
// computer's history, the later of the two.
std::optional<WriteRecord> FindLastCompleteWrite(const std::optional<std::filesystem::path>& projectFile,
                                                 const Text& fingerprint);

// Names in the report's facts, after the fingerprint, the last complete
// write of its configuration (or that none is recorded).
void AddLastCompleteWrite(ConfigurationReport& report, const std::optional<WriteRecord>& write);
