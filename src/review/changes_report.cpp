/*
 * Assembles the configuration-changes report: its facts with a summary count, five sections in
 * fixed order (outputs, functions, bindings, blocks, retest), a blank sign-off table and a footer.
 * The output section always carries a table, adding a line when there are no outputs at all. The
 * function, binding and block sections carry only a line when nothing changed, and a table
 * otherwise. The retest section always holds one line, chosen by the state of origin.retest.
 */
#include "review/changes_report.h"

namespace {

Text Number(std::size_t value)
{
    return Decimal(static_cast<long long>(value));
}

Text AddressText(const std::optional<std::uint8_t>& address)
{
    // An absent or zero address shows as a dash; any other is written through ZeroPadded with
    // width 3.
    return address && *address != 0 ? ZeroPadded(*address, 3) : Text(u"—");
}

Text VersionText(const std::optional<OutputVersion>& version)
{
    if (!version)
        return u"не связан";
    // The source name goes on the first line and its trip terms on the next, within one table
    // cell.
    return version->source + u"\n" + version->tripTermsText;
}

Text SourceText(const Text& source)
{
    // An empty source means the output is bound to nothing in that version.
    return source.empty() ? Text(u"не связан") : source;
}

Text ChangeText(TextChange change)
{
    switch (change) {
    case TextChange::added: return u"добавлена";
    case TextChange::removed: return u"удалена";
    case TextChange::changed: return u"изменена";
    }
    // Reached only for a value outside the enum's named ones.
    return u"изменена";
}

ReportSection OutputSection(const ConfigurationChanges& changes)
{
    ReportSection section{u"Выходы",
                          {u"Сначала выходы, поведение которых изменилось; термы срабатывания сравниваются по тому, "
                           u"откуда приходят входы (блок, вход и его описание)."},
                          ReportTable{{u"Блок", u"Выход", u"Поведение", u"Было", u"Стало"}, {22, 18, 12, 24, 24}, {}}};
    // Rows follow the order OutputsChangedFirst gives, not the order of changes.outputs.
    for (const OutputChange* output : OutputsChangedFirst(changes))
        section.table->rows.push_back({output->block + u"\n(адрес " + AddressText(output->oldAddress) + u" → " +
                                           AddressText(output->newAddress) + u")",
                                       Number(output->output) + u": «" + output->text + u"»",
                                       BehaviourText(output->behaviour), VersionText(output->before),
                                       VersionText(output->after)});
    // The table is kept even when empty, so this line explains the missing rows.
    if (changes.outputs.empty())
        section.lines.push_back(u"Связанных выходов нет ни в одной из версий.");
    return section;
}

ReportSection FunctionSection(const ConfigurationChanges& changes)
{
    ReportSection section{u"Функции", {}, std::nullopt};
    if (changes.functions.empty()) {
        section.lines.push_back(u"Функции не изменились.");
        return section;
    }
    section.table = ReportTable{{u"Функция", u"Изменение", u"Было", u"Стало"}, {12, 14, 37, 37}, {}};
    for (const FunctionChange& function : changes.functions)
        section.table->rows.push_back({function.name, ChangeText(function.change),
                                       function.oldText.empty() ? Text(u"—") : function.oldText,
                                       function.newText.empty() ? Text(u"—") : function.newText});
    return section;
}

ReportSection BindingSection(const ConfigurationChanges& changes)
{
    ReportSection section{u"Связи", {}, std::nullopt};
    if (changes.bindings.empty()) {
        section.lines.push_back(u"Связи выходов не изменились.");
        return section;
    }
    section.table = ReportTable{{u"Блок", u"Выход", u"Было", u"Стало"}, {34, 26, 20, 20}, {}};
    for (const BindingChange& binding : changes.bindings)
        section.table->rows.push_back({binding.block, Number(binding.output) + u": «" + binding.text + u"»",
                                       SourceText(binding.oldSource), SourceText(binding.newSource)});
    return section;
}

ReportSection BlockSection(const ConfigurationChanges& changes)
{
    ReportSection section{u"Блоки", {}, std::nullopt};
    if (changes.blocks.empty()) {
        section.lines.push_back(u"Блоки не изменились.");
        return section;
    }
    section.table = ReportTable{{u"Блок", u"Адрес было", u"Адрес стало", u"Изменение"}, {40, 14, 14, 32}, {}};
    for (const BlockChange& block : changes.blocks) {
        // A missing old address means added and a missing new one means removed. When both exist,
        // the text starts empty and the flags below are appended.
        Text change = !block.oldAddress ? Text(u"добавлен") : !block.newAddress ? Text(u"удалён") : Text();
        if (block.readdressed)
            change += u"другой адрес";
        if (block.textsChanged)
            change += (change.empty() ? u"" : u"; ") + Text(u"изменены описания входов или выходов");
        section.table->rows.push_back(
            {block.name, AddressText(block.oldAddress), AddressText(block.newAddress), change});
    }
    return section;
}

ReportSection RetestSection(const ChangesOrigin& origin)
{
    ReportSection section{u"Повторить испытания", {}, std::nullopt};
    // Three cases: no retest plan at all (nullopt), a plan with no steps touching changed outputs
    // (empty list), or the list of step numbers.
    if (!origin.retest)
        section.lines.push_back(u"Программа испытаний новой версии не составлена: шаги для повторения не названы; "
                                u"испытайте выходы, поведение которых изменилось.");
    else if (origin.retest->empty())
        section.lines.push_back(u"Повторять испытания не требуется: ни один шаг не касается изменившихся выходов.");
    else {
        Text steps;
        for (const std::size_t step : *origin.retest)
            steps += (steps.empty() ? u"" : u", ") + Number(step);
        section.lines.push_back(u"Шаги программы испытаний: " + steps + u".");
    }
    return section;
}

} // namespace

Text BehaviourText(Behaviour behaviour)
{
    switch (behaviour) {
    case Behaviour::same: return u"то же";
    case Behaviour::changed: return u"изменилось";
    case Behaviour::added: return u"добавлен";
    case Behaviour::removed: return u"удалён";
    }
    // Reached only for a value outside the enum's named ones.
    return u"изменилось";
}

ConfigurationReport BuildChangesReport(const ConfigurationChanges& changes, const ChangesOrigin& origin)
{
    ConfigurationReport report;
    report.title = u"Изменения конфигурации";
    // Each comparison adds 0 or 1. With three outputs of which one changed, the summary reads
    // "выходов с другим поведением: 1 из 3".
    std::size_t notSame = 0;
    for (const OutputChange& output : changes.outputs)
        notSame += output.behaviour != Behaviour::same;
    report.facts = {
        {u"Прежняя версия", origin.oldFile},
        {u"Отпечаток прежней", origin.oldFingerprint},
        {u"Новая версия", origin.newFile},
        {u"Отпечаток новой", origin.newFingerprint},
        {u"Дата и время", origin.dateTime},
        {u"Версия программы", u"mini_Tarvel " + origin.programVersion},
        {u"Итог", notSame == 0
                      ? Text(u"все выходы ведут себя так же")
                      : u"выходов с другим поведением: " + Number(notSame) + u" из " + Number(changes.outputs.size())},
    };
    // The section order here fixes the order in the report.
    report.sections = {OutputSection(changes), FunctionSection(changes), BindingSection(changes), BlockSection(changes),
                       RetestSection(origin)};
    // Two rows, checker and approver, whose name, signature and date cells are left blank.
    report.signOff = ReportTable{{u"", u"Фамилия, инициалы", u"Подпись", u"Дата"},
                                 {16, 36, 26, 22},
                                 {{u"Проверил", u"", u"", u""}, {u"Утвердил", u"", u"", u""}}};
    // The footer repeats the program version and shows the old and new fingerprints as old → new.
    report.footer = u"mini_Tarvel " + origin.programVersion + u" · изменения " + origin.oldFingerprint + u" → " +
                    origin.newFingerprint;
    return report;
}
