/*
 * Turns a finished test plan into a printable report. The report holds fixed header facts, a
 * how-to section, tables of the plan's inputs and outputs, one section per step built by
 * StepSection, and a sign-off table. Result ticks come from the results map keyed by step number,
 * so building again with a fuller map reprints the same steps with more boxes ticked. A plan with
 * a refusal throws instead of giving an empty protocol.
 */
#include "review/test_protocol.h"

#include <algorithm>
#include <stdexcept>

namespace {

Text Number(std::size_t value)
{
    return Decimal(static_cast<long long>(value));
}

// Joins the lines with newlines and adds no trailing newline. If the joined text is empty, the
// placeholder is returned instead. Example: {"A","B"} gives "A\nB"; {} gives none.
Text Lines(const std::vector<Text>& lines, const Text& none)
{
    Text text;
    for (const Text& line : lines)
        text += (text.empty() ? u"" : u"\n") + line;
    return text.empty() ? none : text;
}

// A step absent from results leaves both boxes empty; otherwise exactly one box is ticked, because
// a result is either passed or failed.
Text ResultBoxes(const StepResults& results, std::size_t step)
{
    const auto result = results.find(step);
    const bool passed = result != results.end() && result->second == StepResult::passed;
    const bool failed = result != results.end() && result->second == StepResult::failed;
    return Text(passed ? u"☒" : u"☐") + u" норма      " + (failed ? u"☒" : u"☐") + u" не норма";
}

// Each set name is matched by name against plan.inputs, and its origin is appended when it is
// found and non-empty; otherwise the bare name is printed. step.on holds row indices into
// plan.outputs. The summary counts set inputs and operating outputs against all bound outputs,
// e.g. «2» inputs and «1 из 12».
ReportSection StepSection(const TestPlan& plan, const TestStep& step, const StepResults& results)
{
    std::vector<Text> set;
    for (const Text& name : step.set) {
        const auto input = std::find_if(plan.inputs.begin(), plan.inputs.end(),
                                        [&](const CheckInputRow& row) { return row.name == name; });
        set.push_back(input == plan.inputs.end() || input->origin.empty() ? name : name + u" — " + input->origin);
    }
    std::vector<Text> on;
    for (const std::size_t row : step.on)
        on.push_back(TestOutputText(plan.outputs[row]));
    std::vector<Text> purposes;
    for (const TestPurpose& purpose : step.purposes)
        purposes.push_back(TestPurposeText(plan, purpose));
    const Text summary =
        (step.set.empty() ? Text(u"Все входы без сигнала") : u"Сигнал на входах: " + Number(step.set.size())) +
        u"; срабатывают выходов: " + Number(step.on.size()) + u" из " + Number(plan.outputs.size()) + u".";
    // The two column widths add up to 100, and the table has no header row.
    ReportSection section{u"Шаг " + Number(step.number), {summary}, ReportTable{{}, {22, 78}, {}}};
    section.table->rows = {
        {u"Подать сигнал", Lines(set, u"ни на один вход: все входы без сигнала")},
        {u"Должны сработать", Lines(on, u"ни один выход")},
        {u"Не должны сработать", step.on.empty() ? Text(u"все выходы") : Text(u"все остальные выходы")},
        {u"Проверяет", Lines(purposes, u"—")},
        {u"Результат", ResultBoxes(results, step.number)},
        {u"Замечания", u"\n"},
    };
    return section;
}

} // namespace

ConfigurationReport BuildTestProtocol(const TestPlan& plan, const ReportOrigin& origin, const StepResults& results)
{
    if (plan.refusal)
        throw std::logic_error("a refused test plan has no protocol");
    ConfigurationReport protocol;
    protocol.title = u"Программа и протокол испытаний";
    std::size_t passed = 0;
    std::size_t failed = 0;
    // Any result that is not passed counts as failed; the unticked count is the step total minus
    // both.
    for (const auto& [step, result] : results)
        ++(result == StepResult::passed ? passed : failed);
    protocol.facts = {
        {u"Файл проекта", origin.projectFile.empty() ? Text(u"не сохранён") : origin.projectFile},
        {u"Дата и время", origin.dateTime},
        {u"Версия программы", u"mini_Tarvel " + origin.programVersion},
        {u"Отпечаток конфигурации", plan.fingerprint},
        {u"Шагов", Number(plan.steps.size()) + u" (норма: " + Number(passed) + u", не норма: " + Number(failed) +
                       u", не отмечено: " + Number(plan.steps.size() - passed - failed) + u")"},
    };
    protocol.sections.push_back(
        {u"Порядок испытаний",
         {u"Перед испытаниями сверьте отпечаток конфигурации с отпечатком, который устройство показало после записи.",
          u"На каждом шаге подайте сигнал на названные входы (вспышка на датчик ВОД, сигнал на дискретный вход, "
          u"срабатывание УРОВ); на все остальные входы сигнала нет.",
          u"Шаг в норме, когда сработали ровно названные выходы, а все остальные не сработали."},
         std::nullopt});
    ReportSection inputs{u"Входы", {}, ReportTable{{u"Вход", u"Откуда"}, {20, 80}, {}}};
    for (const CheckInputRow& input : plan.inputs)
        inputs.table->rows.push_back({input.name, input.origin.empty() ? Text(u"—") : input.origin});
    protocol.sections.push_back(std::move(inputs));
    ReportSection outputs{u"Выходы", {}, ReportTable{{u"Адрес", u"Блок", u"Выход", u"Источник"}, {8, 44, 34, 14}, {}}};
    for (const CheckOutputRow& output : plan.outputs)
        outputs.table->rows.push_back({ZeroPadded(output.address, 3), Trim(output.blockName),
                                       Number(output.output + 1) + u": «" + output.outputText + u"»", output.source});
    protocol.sections.push_back(std::move(outputs));
    for (const TestStep& step : plan.steps)
        protocol.sections.push_back(StepSection(plan, step, results));
    // Every section added so far is counted here: how-to, inputs, outputs and each step. The
    // sign-off table is kept apart in signOff.
    protocol.flowingSections = protocol.sections.size();
    protocol.signOff = ReportTable{{u"", u"Фамилия, инициалы", u"Подпись", u"Дата"},
                                   {20, 34, 26, 20},
                                   {{u"Испытания провёл", u"", u"", u""}, {u"Принял", u"", u"", u""}}};
    // The footer carries the fingerprint again, the same value the how-to asks the engineer to
    // compare with the device's.
    protocol.footer =
        u"mini_Tarvel " + origin.programVersion + u" · программа испытаний · отпечаток " + plan.fingerprint;
    return protocol;
}
