// The printed configuration an engineer signs off: what it holds, computed
// once here so that the window and the headless tool print the same thing.
// The renderer (src/app/print) only lays it out.
#pragma once

#include "model/project.h"
#include "text/text_file.h"

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

struct ReportTable {
    std::vector<Text> head;
    std::vector<int> widths;             // relative column widths
    std::vector<std::vector<Text>> rows; // a cell's lines are separated by "\n"
};

struct ReportSection {
    Text heading;
    std::vector<Text> lines; // before the table
    std::optional<ReportTable> table;
};

struct ConfigurationReport {
    Text title;
    std::vector<std::pair<Text, Text>> facts; // label, value
    std::vector<ReportSection> sections;
    // The first sections flow over pages; each one after them is kept on one
    // page where it fits.
    std::size_t flowingSections = 3;
    // The box the engineers sign: a row for "Проверил" and one for
    // "Утвердил", with columns for the name, the signature and the date.
    ReportTable signOff;
    Text footer; // on every page, before the page number
};

// Where and when the report is made, and by which program.
struct ReportOrigin {
    Text projectFile;
    Text dateTime;
    Text programVersion; // "1.00"
};

// Why no report can be made: it describes the last generation, which must
// have run clean over the project as it is now.
std::optional<Text> ReportUnavailableReason(const Project& project);

// The header facts, the structure, the signals and where they come from, the
// functions, then per generated block its outputs with their sources and
// trip terms read off the image, the image's word count and check words;
// the sign-off box last.
ConfigurationReport BuildConfigurationReport(const Project& project, const ReportOrigin& origin);

// The printed documents a PDF file is saved of.
enum class PrintedDocumentKind { report, testProtocol };

// Where "Сохранить в PDF…" suggests to write: the project's folder (or
// `folderWithoutProject`), «plan-отчёт-2026-12-21.pdf» (the protocol:
// «plan-протокол-испытаний-2026-12-21.pdf») after the project's base name
// («Без_имени» without a file) and the local date.
Path ReportPdfSuggestion(const std::optional<Path>& projectFile, std::chrono::system_clock::time_point time,
                         const Path& folderWithoutProject, PrintedDocumentKind kind = PrintedDocumentKind::report);
// The status line after a PDF file was written: where it is.
Text ReportSavedStatus(const Path& pdfFile, PrintedDocumentKind kind = PrintedDocumentKind::report);

// «21.12.2026 14:05», local time.
Text ReportDateTime(std::chrono::system_clock::time_point time);

// The check words of an image (every tenth word) in upper case, as the
// fingerprint is written («B8E4»).
std::vector<Text> CheckWordTexts(const BlockRecord& block);
