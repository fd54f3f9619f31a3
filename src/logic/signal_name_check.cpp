/*
 * Finds inputs whose signal names cannot be resolved: names carried by more than one input, and
 * names that collide with reserved operand names. It also words the messages for each case. Names
 * are always compared trimmed. The reserved-name check stops at the first hit and reports it as an
 * error with its file line, while clashes are collected into one warning.
 */
#include "logic/signal_name_check.h"

#include "program/operand_names.h"
#include "text/file_error.h"

#include <map>

std::vector<InputPlace> InputsNamed(const Project& project, const Text& name)
{
    std::vector<InputPlace> places;
    // An empty name is never looked up, so unnamed inputs never count as carrying it.
    if (name.empty())
        return places;
    for (std::size_t b = 0; b < project.blocks.size(); ++b)
        for (std::size_t side = 0; side < 2; ++side)
            if (Trim(project.blocks[b].inputs[side].signalName) == name)
                places.push_back({b, side});
    return places;
}

Text InputPlaceText(const Project& project, const InputPlace& place)
{
    const BlockRecord& block = project.blocks.at(place.blockIndex);
    // The address is padded to three digits, and the side becomes the 1-based input number.
    return u"блок «" + block.name + u"» (адрес " + ZeroPadded(block.address, 3) + u"), вход " +
           Decimal(static_cast<long long>(place.side + 1)) + u" «" + Trim(block.inputs[place.side].text) + u"»";
}

std::vector<Text> ClashingSignalNames(const Project& project)
{
    std::map<Text, std::size_t> counts;
    std::vector<Text> order;
    for (const BlockRecord& block : project.blocks)
        for (const SignalRecord& input : block.inputs) {
            const Text name = Trim(input.signalName);
            // The post-increment equals 1 exactly at a name's second occurrence, so each name is
            // added once, in the order second occurrences are met: A, B, B, A gives [B, A].
            if (!name.empty() && counts[name]++ == 1)
                order.push_back(name);
        }
    return order;
}

Text SignalClashMessage(const Project& project, const Text& name)
{
    const std::vector<InputPlace> places = InputsNamed(project, name);
    Text origins;
    for (std::size_t i = 0; i < places.size(); ++i)
        origins += (i == 0 ? u"" : i + 1 == places.size() ? u" и " : u", ") + InputPlaceText(project, places[i]);
    return u"Ошибка! Имя сигнала «" + name + u"» носят несколько входов: " + origins +
           u". Какой из них имеется в виду, не понять.";
}

std::optional<ReservedSignalName> FindReservedSignalName(const Project& project)
{
    for (std::size_t b = 0; b < project.blocks.size(); ++b)
        for (std::size_t side = 0; side < 2; ++side) {
            const Text name = Trim(project.blocks[b].inputs[side].signalName);
            if (IsReservedOperandName(name))
                return ReservedSignalName{{b, side},
                                          u"Ошибка! Вход получает имя сигнала «" + name +
                                              u"», которое в программах означает функцию, константу или ячейку: " +
                                              InputPlaceText(project, {b, side}) +
                                              u". Переименуйте вход в описании структуры."};
        }
    return std::nullopt;
}

bool RefuseReservedSignalNames(const Project& project, const std::filesystem::path& file, MessageSink& messages,
                               std::size_t (*lineOf)(std::size_t blockIndex, std::size_t side))
{
    const auto reserved = FindReservedSignalName(project);
    if (!reserved)
        return false;
    messages.error(reserved->message + u"\nФайл " + QuotedPath(file) + u", строка " +
                   Decimal(static_cast<long long>(lineOf(reserved->place.blockIndex, reserved->place.side))));
    return true;
}

void ReportSignalNameClashes(const Project& project, MessageSink& messages)
{
    const std::vector<Text> names = ClashingSignalNames(project);
    if (names.empty())
        return;
    Text text = u"Внимание! Одно имя сигнала получили несколько входов; функции и выходы, которые его используют, "
                u"генерироваться не будут, пока входы не переименованы:";
    for (const Text& name : names)
        text += u"\n" + SignalClashMessage(project, name).substr(Text(u"Ошибка! ").size());
    messages.warning(text);
}
