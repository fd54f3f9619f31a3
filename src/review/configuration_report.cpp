/*
 * Builds the printed configuration report of one generated project as facts, sections, a sign-off
 * table and a footer. It also supplies helpers shared by the printed documents: the gate that
 * refuses a stale generation, the suggested PDF path, the saved-status line, the date text and a
 * block image's check words. The sections come in a fixed order: block structure, the signals the
 * trip terms are built from, the functions, then one section per block that has code. Each block
 * section reads its outputs' terms through TripTermsOfBlock and appends breaker-failure notes.
 */
#include "review/configuration_report.h"

#include "codegen/block_program_view.h"
#include "codegen/simulation.h"
#include "codegen/structure_file.h"
#include "codegen/trip_terms.h"
#include "link/fingerprint.h"
#include "logic/function_text.h"
#include "model/generation_record.h"
#include "program/operand_names.h"
#include "review/breaker_failure_note.h"
#include "review/signal_origin.h"
#include "text/plural.h"

#include <algorithm>
#include <ctime>

namespace {

Text AddressText(std::uint8_t address)
{
    // Address 0 prints as a dash. Other addresses are zero-padded to three digits, so 7 prints as
    // "007".
    return address == 0 ? Text(u"—") : ZeroPadded(address, 3);
}

Text Number(std::size_t value)
{
    return Decimal(static_cast<long long>(value));
}

// Writes one line per present signal on the chosen side. Inputs add their signal name after "=",
// and outputs add their source after an arrow, or «не связан». When no signal is present the
// result is a dash.
Text SideLines(const BlockRecord& block, bool outputs)
{
    Text lines;
    for (std::size_t side = 0; side < 2; ++side) {
        const SignalRecord& signal = outputs ? block.outputs[side] : block.inputs[side];
        if (!IsPresent(signal.kind))
            continue;
        if (!lines.empty())
            lines += u"\n";
        lines += Number(side + 1) + u": «" + Trim(signal.text) + u"»";
        if (!outputs && !signal.signalName.empty())
            lines += u" = " + Trim(signal.signalName);
        if (outputs)
            lines += block.outputSources[side].empty() ? Text(u" — не связан") : u" ← " + block.outputSources[side];
    }
    return lines.empty() ? Text(u"—") : lines;
}

ReportSection StructureSection(const Project& project)
{
    ReportSection section{
        u"Структура", {}, ReportTable{{u"Адрес", u"Блок", u"Тип", u"Входы", u"Выходы"}, {8, 30, 6, 28, 28}, {}}};
    // Bounded by both blockCount and the vector size, so only the first blockCount records are
    // listed.
    for (std::size_t b = 0; b < project.blockCount && b < project.blocks.size(); ++b) {
        const BlockRecord& block = project.blocks[b];
        section.table->rows.push_back({AddressText(block.address), block.name, Decimal(CodeOf(block.type)),
                                       SideLines(block, false), SideLines(block, true)});
    }
    return section;
}

ReportSection SignalSection(const Project& project)
{
    ReportSection section{u"Сигналы",
                          {u"Датчики, дискретные входы и регистры УРОВ, из которых складываются термы срабатывания."},
                          ReportTable{{u"Сигнал", u"Откуда"}, {20, 80}, {}}};
    for (const Text& name : SimulationInputs(project))
        section.table->rows.push_back({name, NameOriginText(project, name)});
    return section;
}

ReportSection FunctionSection(const Project& project)
{
    ReportSection section{u"Функции", {}, std::nullopt};
    if (project.functions.empty()) {
        section.lines.push_back(u"Функций нет.");
        return section;
    }
    section.table = ReportTable{{u"Функция", u"Текст"}, {12, 88}, {}};
    for (const FunctionEntry& entry : project.functions)
        section.table->rows.push_back({FunctionNameOf(entry.text), entry.text});
    return section;
}

Text SourceText(const Project& project, const Text& source)
{
    // Function names are shown bare. Other sources get their origin on a second line in
    // parentheses, when NameOriginText gives one.
    const Text origin = NamesFunction(source) ? Text() : NameOriginText(project, source);
    return origin.empty() ? source : source + u"\n(" + origin + u")";
}

Text TermsWithNotes(const Project& project, std::size_t blockIndex, const OutputTripTerms& terms)
{
    Text text = TripTermsText(terms);
    for (const Text& note : BreakerFailureNotes(project, blockIndex, terms))
        text += u"\n" + note;
    return text;
}

Text UpperCase(Text hex)
{
    // Only a–f change. Digits pass through, so "0a3f" becomes "0A3F".
    for (char16_t& c : hex)
        if (c >= u'a' && c <= u'f')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return hex;
}

ReportSection BlockSection(const Project& project, std::size_t blockIndex)
{
    const BlockRecord& block = project.blocks[blockIndex];
    ReportSection section;
    section.heading = u"Блок " + AddressText(block.address) + u" «" + block.name + u"»";
    Text checkWords;
    for (const Text& word : CheckWordTexts(block))
        checkWords += (checkWords.empty() ? u"" : u" ") + word;
    section.lines.push_back(u"Образ программы: " + Number(block.codeLength) + u" " +
                            Text(PluralForm(block.codeLength, u"слово", u"слова", u"слов")) + u"; контрольные слова: " +
                            checkWords + u".");
    section.table = ReportTable{{u"Выход", u"Источник", u"Термы срабатывания"}, {28, 22, 50}, {}};
    const std::vector<OutputTripTerms> bound = TripTermsOfBlock(project, blockIndex);
    for (std::size_t side = 0; side < 2; ++side) {
        if (!IsPresent(block.outputs[side].kind))
            continue;
        const Text output = Number(side + 1) + u": «" + Trim(block.outputs[side].text) + u"»";
        const auto terms = std::find_if(bound.begin(), bound.end(),
                                        [side](const OutputTripTerms& each) { return each.output == side; });
        // TripTermsOfBlock has entries only for bound outputs. A present output without an entry
        // is printed as unbound and never tripping.
        if (terms == bound.end()) {
            section.table->rows.push_back({output, u"не связан", u"не срабатывает"});
            continue;
        }
        section.table->rows.push_back({output + u" (" + terms->cell + u")", SourceText(project, terms->source),
                                       TermsWithNotes(project, blockIndex, *terms)});
    }
    return section;
}

} // namespace

std::optional<Text> ReportUnavailableReason(const Project& project)
{
    if (const auto reason = StaleGenerationReason(project))
        return *reason + u" Отчёт составляется по чистой генерации проекта в его нынешнем виде.";
    return std::nullopt;
}

Path ReportPdfSuggestion(const std::optional<Path>& projectFile, std::chrono::system_clock::time_point time,
                         const Path& folderWithoutProject, PrintedDocumentKind kind)
{
    std::string base = "Без_имени";
    if (projectFile) {
        const std::string name = projectFile->filename().string();
        // The name is cut at its first dot, so every extension is dropped. A name without a dot is
        // kept whole.
        base = name.substr(0, name.find('.'));
    }
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // Uses the computer's local time. localtime_r is the POSIX reentrant form.
    localtime_r(&seconds, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    const Path folder = projectFile ? projectFile->parent_path() : folderWithoutProject;
    const char* document = kind == PrintedDocumentKind::report ? "-отчёт-" : "-протокол-испытаний-";
    return folder / (base + document + date + ".pdf");
}

Text ReportSavedStatus(const Path& pdfFile, PrintedDocumentKind kind)
{
    return (kind == PrintedDocumentKind::report ? u"Отчёт сохранён: " : u"Протокол испытаний сохранён: ") +
           FromUtf8(pdfFile.string());
}

Text ReportDateTime(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return FromUtf8(text);
}

std::vector<Text> CheckWordTexts(const BlockRecord& block)
{
    std::vector<Text> words;
    // Takes every tenth word starting at index 9 (indices 9, 19, 29…), within both codeLength and
    // the stored words. For example, codeLength 25 gives the words at 9 and 19.
    for (std::size_t i = 9; i < block.codeLength && i < block.codeWords.size(); i += 10)
        words.push_back(UpperCase(HexWord(block.codeWords[i])));
    return words;
}

ConfigurationReport BuildConfigurationReport(const Project& project, const ReportOrigin& origin)
{
    ConfigurationReport report;
    report.title = u"Конфигурация УДЗ";
    const Text fingerprint = ConfigurationFingerprint(project);
    // An empty fingerprint prints as the same «нет» text in both the facts and the footer.
    const Text fingerprintText = fingerprint.empty() ? Text(u"нет — записывать нечего") : fingerprint;
    report.facts = {
        {u"Файл проекта", origin.projectFile.empty() ? Text(u"не сохранён") : origin.projectFile},
        {u"Дата и время", origin.dateTime},
        {u"Версия программы", u"mini_Tarvel " + origin.programVersion},
        {u"Отпечаток конфигурации", fingerprintText},
        {u"Блоков с программами", Number(project.generatedBlocks.size())},
        {u"Файл структуры",
         ByteCount(project.structureFile.size()) + u" из " + Number(kStructureFileLimit) + u" допустимых"},
    };
    report.sections.push_back(StructureSection(project));
    report.sections.push_back(SignalSection(project));
    report.sections.push_back(FunctionSection(project));
    // Blocks whose code length is zero get no section, although the structure section lists them.
    for (std::size_t b = 0; b < project.blocks.size(); ++b)
        if (project.blocks[b].codeLength > 0)
            report.sections.push_back(BlockSection(project, b));
    // Two rows with empty cells, left to be filled in by hand on the printout.
    report.signOff = ReportTable{{u"", u"Фамилия, инициалы", u"Подпись", u"Дата"},
                                 {16, 36, 26, 22},
                                 {{u"Проверил", u"", u"", u""}, {u"Утвердил", u"", u"", u""}}};
    report.footer = u"mini_Tarvel " + origin.programVersion + u" · отпечаток " + fingerprintText;
    return report;
}
