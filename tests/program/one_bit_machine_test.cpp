/*
 * Runs one-bit programs through an algebra that supplies constant, both, either, invert and input,
 * and checks the returned fault, memory map and list of stores. RunProgramText takes text lines;
 * RunInstructions takes words turned into instructions by DecodeInstructionWord. Plain bools let
 * each result be checked against a truth table over every input combination. The fault cases show
 * which reads and stores the machine rejects.
 */
#include "program/one_bit_machine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Plain bits, the inputs given by name.
struct BitAlgebra {
    using Value = bool;
    // Input values by cell name; at throws for a name not listed.
    std::map<Text, bool> inputs;

    Value constant(bool value) const { return value; }
    Value both(Value a, Value b) const { return a && b; }
    Value either(Value a, Value b) const { return a || b; }
    Value invert(Value a) const { return !a; }
    // Memory cells give no input value, so the machine must take them from its own earlier stores;
    // the fault cases show that reading one never stored is reported.
    std::optional<Value> input(const Text& cell) const
    {
        if (IsMemoryCell(cell))
            return std::nullopt;
        return inputs.at(cell);
    }
};

TEST(OneBitMachine, ComputesStoresAndReloads)
{
    const ProgramText program = {u"ST1",         u"AND ВОД 001", u"AND ВОД 002", u"SAV A000", u"ST0",
                                 u"ORL МТЗ 001", u"ORL A000",    u"SAV O001",    u"RED A000", u"NOT",
                                 u"SAV POP1",    u"END",         u"SAV POP2"};
    // Bits 0, 1 and 2 of combination set the three inputs, so the eight rounds cover every case.
    for (int combination = 0; combination < 8; ++combination) {
        BitAlgebra algebra{{{u"ВОД 001", (combination & 1) != 0},
                            {u"ВОД 002", (combination & 2) != 0},
                            {u"МТЗ 001", (combination & 4) != 0}}};
        // A000 is ВОД 001 and ВОД 002, true only with bits 0 and 1 both set: combinations 3 and 7.
        const bool a = combination == 3 || combination == 7;
        const auto run = RunProgramText(program, algebra);
        ASSERT_FALSE(run.fault) << *run.fault;
        EXPECT_EQ(run.memory.at(u"A000"), a);
        // ST0 starts the OR chain, then МТЗ 001 and the stored A000 are ORed in.
        EXPECT_EQ(run.memory.at(u"O001"), a || (combination & 4) != 0);
        EXPECT_EQ(run.memory.at(u"POP1"), !a);
        EXPECT_FALSE(run.memory.contains(u"POP2")) << "END stops the program";
        // Three stores come before END: A000, O001 and POP1.
        EXPECT_EQ(run.stores.size(), 3u);
    }
}

TEST(OneBitMachine, ReportsWhatNoProgramMayDo)
{
    const ProgramText faulty[] = {
        {u"ST1", u"AND A000", u"SAV O001"}, // reads a function cell never stored
        {u"RED TUR0", u"SAV MUR0"},         // reads a register never stored
        {u"AND ВОД 001", u"SAV A000"},      // accumulator not set
        {u"SAV A000"},                      // accumulator not set
        {u"ST1", u"SAV ВОД 001"},           // stores into an input
        {u"ST1", u"#SAV A000"},             // a mark is no instruction
    };
    for (const ProgramText& program : faulty) {
        BitAlgebra algebra{{{u"ВОД 001", true}}};
        // On failure the last line of the program is printed to tell the cases apart.
        EXPECT_TRUE(RunProgramText(program, algebra).fault) << ToUtf8(program.back());
    }
}

TEST(OneBitMachine, RunsDecodedWordsByOperandCode)
{
    struct CodeAlgebra {
        using Value = bool;
        Value constant(bool value) const { return value; }
        Value both(Value a, Value b) const { return a && b; }
        Value either(Value a, Value b) const { return a || b; }
        Value invert(Value a) const { return !a; }
        std::optional<Value> input(std::uint16_t code) const
        {
            // Codes below 222 count as inputs, and only code 1 is true; codes from 222 up give no
            // input value.
            return code < 222 ? std::optional<bool>(code == 1) : std::nullopt;
        }
    } algebra;
    std::vector<Instruction<std::uint16_t>> program;
    for (const std::uint16_t word : std::initializer_list<std::uint16_t>{0x0600, 0x0200, 0x0201, 0x0B60, 0x0E00})
        program.push_back(DecodeInstructionWord(word));
    const auto run = RunInstructions(program, algebra);
    ASSERT_FALSE(run.fault);
    // The five decoded words store true under code 352.
    EXPECT_TRUE(run.memory.at(352));
}

TEST(IsMemoryCell, FunctionsRegistersAndOutputsAreMemory)
{
    for (const char16_t* cell : {u"A000", u"O017", u"TUR0", u"MUR9", u"POP1", u"POP2", u"SOT1", u"SOT2"})
        EXPECT_TRUE(IsMemoryCell(cell)) << ToUtf8(cell);
    // SOT12 fails though SOT1 and SOT2 pass, so the suffix length matters, not just the prefix.
    for (const char16_t* cell : {u"U002", u"ВОД 001", u"МТЗ 003", u"C000", u"C001", u"SOT12"})
        EXPECT_FALSE(IsMemoryCell(cell)) << ToUtf8(cell);
}

} // namespace
