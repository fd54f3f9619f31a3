#include "review/configuration_report.h"

#include "codegen/block_program_view.h"
#include "codegen/simulation.h"
#include "codegen/structure_file.h"
#include "codegen/trip_terms.h"
#include "link/fingerprint.h"
#include "logic/function_text.h"
#include "model/generation_record.h"
#include "program/operand_names.h"
#include "review/signal_origin.h"

#include <ctime>

namespace {

Text AddressText(std::uint8_t address)
{
    return address == 0 ? Text(u"—") : ZeroPadded(address, 3);
}

Text Number(std::size_t value)
{
    return Decimal(static_cast<long long>(value));
}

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
    ReportSection section{u"Структура", {}, ReportTable{{u"Адрес", u"Блок", u"Тип", u"Входы", u"Выходы"}, {8, 30, 6, 28, 28}, {}}};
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
    ReportSection section{u"Функции", {}, ReportTable{{u"Функция", u"Текст"}, {12, 88}, {}}};
    for (const FunctionEntry& entry : project.functions)
        section.table->rows.push_back({FunctionNameOf(entry.text), entry.text});
    if (project.functions.empty())
        section.lines.push_back(u"Функций нет.");
    return section;
}

Text SourceText(const Project& project, const Text& source)
{
    const Text origin = NamesFunction(source) ? Text() : NameOriginText(project, source);
    return origin.empty() ? source : source + u"\n(" + origin + u")";
}

ReportSection BlockSection(const Project& project, std::size_t blockIndex)
{
    const BlockRecord& block = project.blocks[blockIndex];
    ReportSection section;
    section.heading = u"Блок " + AddressText(block.address) + u" «" + block.name + u"»";
    Text checkWords;
    for (const Text& word : CheckWordTexts(block))
        checkWords += (checkWords.empty() ? u"" : u" ") + word;
    section.lines.push_back(u"Образ программы: " + Number(block.codeLength) + u" слов; контрольные слова: " + checkWords +
                            u".");
    section.table = ReportTable{{u"Выход", u"Источник", u"Термы срабатывания"}, {28, 22, 50}, {}};
    for (const OutputTripTerms& terms : TripTermsOfBlock(project, blockIndex))
        section.table->rows.push_back({Number(terms.output + 1) + u": «" + Trim(block.outputs[terms.output].text) +
                                           u"» (" + terms.cell + u")",
                                       SourceText(project, terms.source), TripTermsText(terms)});
    return section;
}

} // namespace

std::optional<Text> ReportUnavailableReason(const Project& project)
{
    if (const auto reason = StaleGenerationReason(project))
        return *reason + u" Отчёт составляется по чистой генерации проекта в его нынешнем виде.";
    return std::nullopt;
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
    for (std::size_t i = 9; i < block.codeLength && i < block.codeWords.size(); i += 10)
        words.push_back(HexWord(block.codeWords[i]));
    return words;
}

ConfigurationReport BuildConfigurationReport(const Project& project, const ReportOrigin& origin)
{
    ConfigurationReport report;
    report.title = u"Конфигурация УДЗ";
    const Text fingerprint = ConfigurationFingerprint(project);
    const Text fingerprintText = fingerprint.empty() ? Text(u"нет — записывать нечего") : fingerprint;
    report.facts = {
        {u"Файл проекта", origin.projectFile.empty() ? Text(u"не сохранён") : origin.projectFile},
        {u"Дата и время", origin.dateTime},
        {u"Версия программы", u"mini_Tarvel " + origin.programVersion},
        {u"Отпечаток конфигурации", fingerprintText},
        {u"Блоков с программами", Number(project.generatedBlocks.size())},
        {u"Файл структуры",
         Number(project.structureFile.size()) + u" байт из " + Number(kStructureFileLimit) + u" допустимых"},
    };
    report.sections.push_back(StructureSection(project));
    report.sections.push_back(SignalSection(project));
    report.sections.push_back(FunctionSection(project));
    for (std::size_t b = 0; b < project.blocks.size(); ++b)
        if (project.blocks[b].codeLength > 0)
            report.sections.push_back(BlockSection(project, b));
    report.signOff = ReportTable{{u"", u"Фамилия, инициалы", u"Подпись", u"Дата"},
                                 {16, 36, 26, 22},
                                 {{u"Проверил", u"", u"", u""}, {u"Утвердил", u"", u"", u""}}};
    report.footer = u"mini_Tarvel " + origin.programVersion + u" · отпечаток " + fingerprintText;
    return report;
}
