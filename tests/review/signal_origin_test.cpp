/*
 * Tests how signal and output names are traced back to where they come from, on a small hand-built
 * project. NameOriginText describes an input by its block, address and description line, describes
 * a breaker-failure function as a device register with its definition, and gives empty text for
 * unknown names. OutputOrigin finds a present output from an output-list entry in any of its
 * written forms, and OriginText renders it.
 */
#include "review/signal_origin.h"

#include <gtest/gtest.h>

namespace {

// Both sensor blocks carry ВОД 001. The relay's address is never set, its first output's text ends
// in a space, and its second output's kind is none.
Project TwoBlocks()
{
    Project project;
    ResetProject(project);
    project.blockCount = 3;
    BlockRecord& first = project.blocks[0];
    first.name = u"КСД-1 Ячейка 1";
    first.address = 7;
    first.inputs[0] = {u"ВОД-1 отсек выключателя", SignalKind::sensor, u"FOS001", u"ВОД 001"};
    first.inputs[1] = {u"МТЗ 1 (Ввод 1)", SignalKind::tripInput, u"MTZ001", u"МТЗ 001"};
    BlockRecord& second = project.blocks[1];
    second.name = u"КСД-1 Ячейка 2";
    second.address = 8;
    second.inputs[0] = {u"ВОД-1 второй", SignalKind::sensor, u"FOS001", u"ВОД 001"};
    BlockRecord& relay = project.blocks[2];
    relay.name = u"КРЛ-1 Q1";
    relay.outputs[0] = {u"Откл Q1 ", SignalKind::trip, {}, {}};
    relay.outputs[1] = {u"Запрет АПВ Q1", SignalKind::none, {}, {}};
    project.functions.push_back({u"U000{(T(ВОД 001),M(МТЗ 001))УРОВ1}", {}});
    return project;
}

} // namespace

TEST(SignalOrigin, NamesTheBlockTheAddressAndTheDescriptionLine)
{
    const Project project = TwoBlocks();
    struct Case {
        const char16_t* name;
        const char16_t* origin;
    };
    // Names with no source yield empty text: an undefined function, A000, and a sensor no block
    // carries.
    for (const Case& c : {
             // The first record that carries a name is the one its operand code comes from.
             Case{u"ВОД 001", u"блок «КСД-1 Ячейка 1», адрес 007, вход 1: «ВОД-1 отсек выключателя»"},
             Case{u"МТЗ 001", u"блок «КСД-1 Ячейка 1», адрес 007, вход 2: «МТЗ 1 (Ввод 1)»"},
             Case{u"U000", u"регистр УРОВ устройства: U000{(T(ВОД 001),M(МТЗ 001))УРОВ1}"},
             Case{u"U001", u""},
             Case{u"A000", u""},
             Case{u"ВОД 002", u""},
         })
        EXPECT_EQ(NameOriginText(project, c.name), c.origin) << ToUtf8(c.name);
}

TEST(SignalOrigin, FindsTheOutputOfAnOutputListEntry)
{
    const Project project = TwoBlocks();
    // A bare text, "name=text", and a text with a trailing space all resolve to the relay's first
    // output. Its origin text shows the output without the trailing space and reports the unset
    // address as having none.
    for (const char16_t* entry : {u"Откл Q1", u"A000=Откл Q1", u"ВОД 001=Откл Q1 "}) {
        const auto origin = OutputOrigin(project, entry);
        ASSERT_TRUE(origin) << ToUtf8(entry);
        EXPECT_EQ(OriginText(*origin), u"блок «КРЛ-1 Q1», без адреса, выход 1: «Откл Q1»");
    }
    // An output that is not present is no output.
    EXPECT_FALSE(OutputOrigin(project, u"Запрет АПВ Q1"));
    EXPECT_FALSE(OutputOrigin(project, u"Откл Q2"));
}
