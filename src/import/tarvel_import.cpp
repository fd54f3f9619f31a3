#include "import/tarvel_import.h"

#include "import/block_groups.h"
#include "import/diagram_import.h"
#include "import/tarvel_logic_rewrite.h"
#include "import/tarvel_names.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "logic/signal_name_check.h"
#include "model/structure_page.h"
#include "model/text_file_notice.h"
#include "program/operand_names.h"
#include "text/file_error.h"

#include <limits>
#include <map>

namespace {

constexpr long long kToEnd = std::numeric_limits<int>::max();

BlockGroupRules TarvelRules()
{
    return {&TarvelSensorName, &TarvelTripInputName, false, true};
}

Text SourceOf(const Text& entry)
{
    return Copy(entry, 1, static_cast<long long>(Pos(u"=", entry)) - 1);
}

// Appends every rewritten line as a function entry and builds the programs.
// A line the function rules refuse keeps its entry without a program; the
// returned report names each such line and why.
std::vector<Text> AddLogicFunctions(Project& project, const Lines& rewritten)
{
    for (const Text& line : rewritten)
        project.functions.push_back({line, {}});
    std::vector<Text> report;
    for (const UnusableFunction& function : RebuildFunctionPrograms(project))
        report.push_back(u"строка " + Decimal(static_cast<long long>(function.index + 1)) + u" «" +
                         rewritten[function.index] + u"»: " + function.reason + u" — функция добавлена без программы");
    return report;
}

// Bindings whose source names nothing: neither a function of the list nor
// a signal. (A binding to an unusable function is kept without a word: the
// function's own line says why it has no program.)
std::vector<Text> UnresolvedBindings(const Project& project)
{
    std::vector<Text> report;
    for (const BlockRecord& block : project.blocks) {
        for (std::size_t k = 0; k < 2; ++k) {
            const Text& source = block.outputSources[k];
            if (source.empty())
                continue;
            const bool known = NamesFunction(source)
                                   ? FindFunctionEntry(project.functions, source).has_value()
                                   : project.sensors.indexOf(source) || project.discreteInputs.indexOf(source);
            if (!known)
                report.push_back(u"выход «" + Trim(block.outputs[k].text) + u"» блока «" + block.name +
                                 u"» связан с «" + source +
                                 u"», которого нет среди функций и сигналов — связь сохранена");
        }
    }
    return report;
}

} // namespace

TarvelCompanions TarvelCompanionFiles(const Path& picked)
{
    const Text path = FromUtf8(picked.string());
    const Text base = Copy(path, 1, static_cast<long long>(path.size()) - 3);
    return {Path(ToUtf8(base + u"vyh")), Path(ToUtf8(base + u"lgk"))};
}

void DeriveOutputSources(Project& project)
{
    for (const Text& entry : project.outputs) {
        const long long equals = static_cast<long long>(Pos(u"=", entry));
        if (equals == 0)
            continue;
        const Text outputText = Trim(Copy(entry, equals + 1, kToEnd));
        Text source = SourceOf(entry);
        if (Contains(source, u"ВОД")) {
            if (source.size() == 5)
                Insert(source, u"00", 5);
            if (source.size() == 6)
                Insert(source, u"0", 5);
        }
        for (BlockRecord& block : project.blocks)
            for (std::size_t k = 0; k < 2; ++k)
                if (IsPresent(block.outputs[k].kind) && Trim(block.outputs[k].text) == outputText)
                    block.outputSources[k] = source;
    }
}

namespace {

// A second binding of one output replaces the first (the later in the
// output list stands); the engineer is told which two lines bind it and
// which source the output kept.
void ReportRepeatedBindings(const Project& project, const Lines& outputList, const Path& file, MessageSink& messages)
{
    auto keptSource = [&](const Text& outputText) {
        for (const BlockRecord& block : project.blocks)
            for (std::size_t k = 0; k < 2; ++k)
                if (IsPresent(block.outputs[k].kind) && Trim(block.outputs[k].text) == outputText)
                    return u"; действует «" + block.outputSources[k] + u"»";
        return Text(u"; такого выхода в структуре нет");
    };
    std::map<Text, std::size_t> bound; // output text → the line that binds it
    Text text;
    for (std::size_t i = 0; i < outputList.size(); ++i) {
        const Text& entry = outputList[i];
        const long long equals = static_cast<long long>(Pos(u"=", entry));
        if (equals == 0)
            continue;
        const Text outputText = Trim(Copy(entry, equals + 1, kToEnd));
        if (const auto earlier = bound.find(outputText); earlier != bound.end())
            text += u"\nвыход «" + outputText + u"»: строка " + Decimal(static_cast<long long>(earlier->second + 1)) +
                    u" «" + outputList[earlier->second] + u"» и строка " + Decimal(static_cast<long long>(i + 1)) +
                    u" «" + entry + u"»" + keptSource(outputText);
        bound.insert_or_assign(outputText, i);
    }
    if (!text.empty())
        messages.warning(u"Внимание! В файле " + QuotedPath(file) + u" один выход связан дважды:" + text);
}

// A companion that cannot be read is reported when the import reaches it,
// after the structure; one that is not text refuses the whole import first.
bool CompanionIsNotText(const Path& companion, MessageSink& messages)
{
    Lines lines;
    try {
        lines = ReadTextLines(companion, kMaxDescriptionBytes);
    } catch (const std::runtime_error&) {
        return false;
    }
    return RefuseUnlessTextFile(companion, lines, messages);
}

} // namespace

bool ImportTarvelFile(Project& project, const Path& picked, MessageSink& messages)
{
    ResetProject(project);
    const auto lines = ReadStructureDescription(picked, messages);
    if (!lines)
        return false;
    const TarvelCompanions companions = TarvelCompanionFiles(picked);
    if (CompanionIsNotText(companions.outputList, messages) || CompanionIsNotText(companions.logic, messages))
        return false;
    // Left set when a broken file or a missing companion stops the import part-way.
    project.loadIncomplete = true;
    const unsigned nextAddress = ReadBlockGroups(project, *lines, TarvelRules(), picked);
    SetTreeExpanded(project.tree, true);
    if (RefuseReservedSignalNames(project, picked, messages, &DescriptionLineOfInput))
        return false;
    CheckAddressedBlockLimit(nextAddress, messages);
    ReportSignalNameClashes(project, messages);

    const Lines outputList = ReadTextLinesNoting(companions.outputList, messages, kMaxDescriptionBytes);
    project.outputs.clear();
    for (const Text& line : outputList)
        project.outputs.add(line);

    Lines logic = ReadTextLinesNoting(companions.logic, messages, kMaxDescriptionBytes);
    for (std::size_t i = 0; i < logic.size(); ++i) {
        try {
            logic[i] = RewriteTarvelLogicLine(logic[i]);
        } catch (const std::out_of_range& error) {
            throw std::out_of_range(std::string(error.what()) + "\n" +
                                    ToUtf8(u"Файл " + QuotedPath(companions.logic) + u", строка " +
                                           Decimal(static_cast<long long>(i + 1))));
        }
    }
    std::vector<Text> report = AddLogicFunctions(project, logic);
    DeriveOutputSources(project);
    ReportRepeatedBindings(project, outputList, companions.outputList, messages);
    for (Text& line : UnresolvedBindings(project))
        report.push_back(std::move(line));
    project.loadIncomplete = false;

    if (!report.empty()) {
        Text text = u"Ошибка! Проект Tarvel импортирован не полностью:";
        for (const Text& line : report)
            text += u"\n" + line;
        text += u"\nИсправьте или удалите эти функции и связи: пока они есть, генерация сообщает об ошибке и запись в "
                u"устройство "
                u"невозможна.";
        messages.error(text);
    }
    return nextAddress <= kBlockTableSize && report.empty();
}

void ImportTarvel(Project& project, UserDialogs& dialogs)
{
    const auto path = dialogs.chooseTextFile();
    if (!path)
        return;
    ImportTarvelFile(project, *path, dialogs);
}
