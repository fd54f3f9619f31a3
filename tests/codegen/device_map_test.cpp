/*
 * Checks that configuration generation sends each block image only where the structure file places
 * that block, and that every image reads only inputs its functions name. ReadStructure, Holds and
 * NamesRead are the tests' own readers of the structure file, of the entry match and of the
 * signals a source reaches through its functions. ExpectImagesTrueToTheStructureFile combines them
 * over every block that has an image. The parameterised cases each break the block table in one
 * way and expect an unclean run with a given message. The DeviceMap tests decode the structure
 * file directly and change one field of a random project per seed.
 */
#include "codegen/device_map.h"
#include "codegen/generate_configuration.h"
#include "codegen/structure_file.h"
#include "logic/function_program_rebuild.h"
#include "logic/function_text.h"
#include "program/operand_names.h"
#include "support/adversarial_block.h"
#include "support/random_bound_project.h"
#include "support/recording_dialogs.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The tests' own reading of a structure file: for each entry (address k + 1)
// its type and its five texts, "" where the pointer is 0.
struct OwnEntry {
    int type = 0;
    std::array<Text, 5> texts;
};

// Fewer than 14 bytes give no entries. Otherwise the entry count is read high byte first from
// bytes 8 and 9, while every pointer is read low byte first, and a pointer minus 0x0800 is a byte
// offset into the file. Entry pointers start at byte 14, two bytes each. An entry keeps its type
// in the high four bits of its first byte and its five text pointers from its third byte on, and
// each text is one length byte followed by that many CP1251 bytes.
std::vector<OwnEntry> ReadStructure(const std::vector<std::uint8_t>& bytes)
{
    std::vector<OwnEntry> entries;
    if (bytes.size() < 14)
        return entries;
    const std::size_t count = bytes[8] * 256u + bytes[9];
    auto word = [&](std::size_t at) { return bytes.at(at) + 256u * bytes.at(at + 1); };
    for (std::size_t k = 0; k < count; ++k) {
        // A stored pointer of 0x0812 gives entry offset 18.
        const std::size_t entry = word(14 + 2 * k) - 0x0800;
        OwnEntry read;
        read.type = bytes.at(entry) >> 4;
        for (std::size_t t = 0; t < 5; ++t)
            if (const std::size_t pointer = word(entry + 2 + 2 * t); pointer != 0) {
                const std::size_t at = pointer - 0x0800;
                read.texts[t] = DecodeCp1251(std::string(bytes.begin() + static_cast<long>(at) + 1,
                                                         bytes.begin() + static_cast<long>(at + 1 + bytes.at(at))));
            }
        entries.push_back(read);
    }
    return entries;
}

// Every text is compared after Trim; an absent text was read as empty, so it matches only a blank
// text.
bool Holds(const OwnEntry& entry, const BlockRecord& block)
{
    return entry.type == CodeOf(block.type) && entry.texts[0] == Trim(block.name) &&
           entry.texts[1] == Trim(block.inputs[0].text) && entry.texts[2] == Trim(block.inputs[1].text) &&
           entry.texts[3] == Trim(block.outputs[0].text) && entry.texts[4] == Trim(block.outputs[1].text);
}

// The signal names a source reads, through every function it names.
void NamesRead(const Project& project, const Text& source, std::set<Text>& names)
{
    // Empty and constant sources read no signal.
    if (source.empty() || IsConstantArgument(source))
        return;
    // Anything that does not name a function is taken as a signal name itself.
    if (!NamesFunction(source)) {
        names.insert(source);
        return;
    }
    // Only the first function with this name is followed; a name that no function has adds
    // nothing.
    for (const FunctionEntry& entry : project.functions)
        if (FunctionNameOf(entry.text) == source) {
            Text token;
            const Text definition = FunctionDefinitionOf(entry.text);
            // The appended comma flushes the last token. For a definition A(A000,ВОД 003) the
            // tokens are A, A000 and ВОД 003: A is skipped and A000 is followed into its own
            // arguments.
            for (const char16_t c : definition + u",") {
                if (c == u'(' || c == u')' || c == u',') {
                    // Operator letters, УРОВ… tokens and the function's own name are not operands.
                    if (!token.empty() && token != u"A" && token != u"O" && token != u"T" && token != u"M" &&
                        !token.starts_with(u"УРОВ") && token != source)
                        NamesRead(project, token, names);
                    token.clear();
                } else {
                    token.push_back(c);
                }
            }
            return;
        }
}

// Every image let through goes to the block the structure file has at its
// address, and every input code it reads is, by the structure file, an
// input that carries a name the block's sources read.
void ExpectImagesTrueToTheStructureFile(const Project& project, const std::string& context)
{
    const std::vector<OwnEntry> entries = ReadStructure(project.structureFile);
    std::set<std::uint8_t> addresses;
    for (const BlockRecord& block : project.blocks) {
        // Blocks without an image are not checked.
        if (block.codeLength == 0)
            continue;
        // Address k belongs to entries[k − 1], so address 0 or one past the count fails here.
        ASSERT_TRUE(block.address >= 1 && block.address <= entries.size()) << context << ToUtf8(block.name);
        EXPECT_TRUE(Holds(entries[block.address - 1], block)) << context << ToUtf8(block.name);
        // No address may receive two images.
        EXPECT_TRUE(addresses.insert(block.address).second) << context << "two images for one address";
        std::set<Text> names;
        for (const Text& source : block.outputSources)
            NamesRead(project, source, names);
        for (std::size_t i = 0; i < block.codeLength; ++i) {
            // Every tenth word is a group's check word, not an instruction.
            if (i % 10 == 9)
                continue; // check word
            const std::uint16_t word = block.codeWords[i];
            // The word splits into a three-bit field at bits 9 to 11 and a nine-bit code below it.
            // Only nonzero words whose field is 0, 1 or 6 and whose code is under 222 are checked
            // as input reads.
            const unsigned opcode = (word >> 9) & 7;
            const unsigned code = word & 0x1FF;
            if ((opcode != 0 && opcode != 1 && opcode != 6) || code >= 222 || word == 0)
                continue;
            // Code c reads entry c / 2, input c % 2: code 3 is input 2 of the entry at address 2.
            ASSERT_LT(code / 2, entries.size()) << context;
            const OwnEntry& entry = entries[code / 2];
            const Text& text = entry.texts[1 + code % 2];
            // The record the structure file's entry stands for, and its input's name.
            Text name;
            // The last record matching the entry supplies the name; if none matches, the name
            // stays empty and cannot be in names.
            for (const BlockRecord& origin : project.blocks)
                if (Holds(entry, origin))
                    name = Trim(origin.inputs[code % 2].signalName);
            EXPECT_FALSE(text.empty()) << context << "code " << code;
            EXPECT_TRUE(names.contains(name))
                << context << ToUtf8(block.name) << ": code " << code << " is «" << ToUtf8(name) << "»";
        }
    }
}

// Two described blocks: sensors on address 1, outputs on address 2.
Project BaseProject()
{
    // ВОД 050 is a listed sensor that no input of these two blocks carries; one case gives it to a
    // control block.
    Project project;
    ResetProject(project);
    BlockRecord& sensors = project.blocks[0];
    sensors = {};
    sensors.name = u"КСД-1 Ячейка 1";
    sensors.type = BlockType::sensorBlock1;
    sensors.address = 1;
    sensors.inputs[0] = {u"ВОД-1.1 Шкаф", SignalKind::sensor, u"FOS002", u"ВОД 001"};
    sensors.inputs[1] = {u"ВОД-2.1 Шкаф", SignalKind::sensor, u"FOS003", u"ВОД 002"};
    BlockRecord& outputs = project.blocks[1];
    outputs = {};
    outputs.name = u"КРЛ-1 Ввод";
    outputs.type = BlockType::outputBlock1;
    outputs.address = 2;
    outputs.outputs[0] = {u"Откл Q1", SignalKind::trip, {}, {}};
    outputs.outputs[1] = {u"Откл Q2", SignalKind::trip, {}, {}};
    outputs.programList.emplace();
    project.blockCount = 2;
    project.addressedCount = 2;
    project.sensors.add(u"ВОД 001");
    project.sensors.add(u"ВОД 002");
    project.sensors.add(u"ВОД 050");
    project.functions = {{u"A000{A(ВОД 001,ВОД 002)}", {}}, {u"O001{O(ВОД 001,ВОД 002)}", {}}};
    // Fills each function's program from its text; the returned error list is not checked here.
    RebuildFunctionPrograms(project);
    return project;
}

// Clears the record before filling it, gives output 1 a trip text numbered index + 10, and raises
// blockCount to cover the record; addressedCount is left as it is.
BlockRecord& AddBlock(Project& project, std::size_t index, const Text& name, BlockType type, std::uint8_t address)
{
    BlockRecord& block = project.blocks.at(index);
    block = {};
    block.name = name;
    block.type = type;
    block.address = address;
    block.outputs[0] = {u"Откл Q" + Decimal(static_cast<long long>(index + 10)), SignalKind::trip, {}, {}};
    block.programList.emplace();
    project.blockCount = static_cast<std::uint8_t>(std::max<std::size_t>(project.blockCount, index + 1));
    return block;
}

// One way of breaking the block table: change applies it to BaseProject, and said must appear
// somewhere in the shown messages.
struct Case {
    const char* name;
    std::function<void(Project&)> change;
    const char16_t* said; // a part of the error message
};

class InconsistentBlockTable : public ::testing::TestWithParam<Case> {};

TEST_P(InconsistentBlockTable, EndsUncleanWithNothingSentAstray)
{
    Project project = BaseProject();
    GetParam().change(project);
    RecordingDialogs dialogs;
    // Whatever the break, the run must end unclean and show the expected text. No image may go
    // astray, and no block whose type gets no address may have an image.
    EXPECT_FALSE(GenerateConfiguration(project, dialogs));
    Text all;
    for (const auto& shown : dialogs.shown)
        all += shown.text + u"\n";
    EXPECT_NE(all.find(GetParam().said), Text::npos) << ToUtf8(all);
    ExpectImagesTrueToTheStructureFile(project, GetParam().name);
    for (const BlockRecord& block : project.blocks) {
        if (!BlockTypeGetsAddress(block.type)) {
            EXPECT_EQ(block.codeLength, 0) << ToUtf8(block.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InconsistentBlockTable,
    ::testing::Values(
        Case{"ControlAndAuxiliaryBlocksBound",
             [](Project& p) {
                 // Records of types with address 0, bound all the same; the messages must name
                 // КЦУ's output and source.
                 AddBlock(p, 2, u"КЦУ", BlockType::controlBlock, 0).outputSources[0] = u"A000";
                 AddBlock(p, 3, u"КНП", BlockType::auxiliaryKnp, 0).outputSources[0] = u"O001";
             },
             u"Блок «КЦУ», выход 1 («A000»)"},
        Case{"UnmarkedBlockBound",
             [](Project& p) {
                 AddBlock(p, 2, u"Щит без маркировки", BlockType::unrecognised, 0).outputSources[0] = u"A000";
             },
             u"Блок «Щит без маркировки», выход 1 («A000»)"},
        Case{"UndescribedTypeOnAUsedAddress",
             [](Project& p) {
                 AddBlock(p, 2, u"КЦУ", BlockType::controlBlock, 2).outputSources[0] = u"O001";
                 p.blocks[1].outputSources[0] = u"A000";
             },
             u"Блок «КЦУ», выход 1 («O001»)"},
        Case{"UndescribedTypeBeforeTheRealBlockOnItsAddress",
             [](Project& p) {
                 // The record comes first in the table and holds the address of the output block.
                 p.blocks[2] = p.blocks[1];
                 p.blocks[1] = {};
                 AddBlock(p, 1, u"Щит", BlockType::unrecognised, 2).outputSources[0] = u"O001";
                 p.blocks[2].outputSources[0] = u"A000";
             },
             u"Блок «Щит», выход 1 («O001»)"},
        Case{"SensorOfAControlBlockGivenAUsedAddress",
             [](Project& p) {
                 BlockRecord& control = AddBlock(p, 2, u"КЦУ", BlockType::controlBlock, 1);
                 control.inputs[0] = {u"ВОД-50.1", SignalKind::sensor, u"FOS002", u"ВОД 050"};
                 std::swap(p.blocks[0], p.blocks[2]); // the control block first in the table
                 // A002 reads ВОД 050, which only the control block's input carries.
                 p.functions.push_back({u"A002{A(ВОД 001,ВОД 050)}", {}});
                 RebuildFunctionPrograms(p);
                 p.blocks[1].outputSources[0] = u"A002";
             },
             u"Переменная ВОД 050 не найдена"},
        Case{"InputOfKindNone",
             [](Project& p) {
                 p.blocks[0].inputs[1].kind = SignalKind::none;
                 p.blocks[1].outputSources[0] = u"A000";
             },
             u"Переменная ВОД 002 не найдена"},
        Case{"InputWithoutText",
             [](Project& p) {
                 p.blocks[0].inputs[1].text.clear();
                 p.blocks[1].outputSources[0] = u"O001";
             },
             u"Переменная ВОД 002 не найдена"},
        Case{"AddressOutsideTheStructureFile",
             [](Project& p) {
                 // For this case only the generic error prefix is required.
                 p.blocks[1].address = 111;
                 p.blocks[1].outputSources[0] = u"A000";
             },
             u"Ошибка!"},
        Case{"TwoInputsOneName",
             [](Project& p) {
                 // Both inputs of the sensor block now carry ВОД 001; the message lists both with
                 // block, address and input.
                 p.blocks[0].inputs[1].signalName = u"ВОД 001";
                 p.blocks[1].outputSources[0] = u"A000";
             },
             u"Имя сигнала «ВОД 001» носят несколько входов: блок «КСД-1 Ячейка 1» (адрес 001), вход 1 «ВОД-1.1 "
             u"Шкаф» и блок «КСД-1 Ячейка 1» (адрес 001), вход 2 «ВОД-2.1 Шкаф»"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DeviceMap, ReadsTheWorkedExampleBack)
{
    Project project;
    ResetProject(project);
    BlockRecord& block = project.blocks[0];
    block = {};
    block.name = u"B1";
    block.type = BlockType::sensorBlock1;
    block.address = 1;
    block.inputs[0] = {u"S1", SignalKind::sensor, {}, u"ВОД 001"};
    block.outputs[0] = {u"Q1", SignalKind::trip, {}, {}};
    project.addressedCount = 1;
    // A round trip: the structure file is built from the project and decoded again by DeviceMap.
    const DeviceMap map = DecodeStructureFile(BuildStructureFile(project).bytes);
    ASSERT_TRUE(map.fault.empty());
    ASSERT_EQ(map.entries.size(), 1u);
    EXPECT_EQ(map.entries[0].type, 1);
    EXPECT_EQ(map.entries[0].texts[0], Text(u"B1"));
    // Input 2 has no text, so its slot is absent rather than empty and gets no input code; input 1
    // of the first entry gets code 0.
    EXPECT_FALSE(map.entries[0].texts[2].has_value());
    EXPECT_TRUE(map.describes(block));
    EXPECT_EQ(map.inputCode(block, 0), 0);
    EXPECT_EQ(map.inputCode(block, 1), std::nullopt);
    // describes matches by the block's texts, so a renamed block is no longer described.
    block.name = u"B2";
    EXPECT_FALSE(map.describes(block));
}

TEST(DeviceMap, BytesThatAreNoStructureFileDescribeNothing)
{
    Project project = BaseProject();
    std::vector<std::uint8_t> bytes = BuildStructureFile(project).bytes;
    // Cuts from no bytes up to all but the last byte must each give a fault and describe nothing.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{13}, std::size_t{20}, bytes.size() - 1}) {
        const DeviceMap map = DecodeStructureFile({bytes.begin(), bytes.begin() + static_cast<long>(cut)});
        EXPECT_FALSE(map.fault.empty()) << cut;
        EXPECT_FALSE(map.describes(project.blocks[0])) << cut;
    }
}

// Random projects, one field of one record changed: whatever the change,
// every image let through goes where the structure file says its block is
// and reads the inputs its functions name.
TEST(DeviceMap, RandomProjectsWithOneFieldChanged)
{
    // Fixed seeds make every project reproducible, and the seed goes into each failure's context.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        Project project = RandomBoundProject(random);
        // One of the first 19 records and one of its two inputs are picked, then changed in one of
        // four ways.
        const std::size_t index = random() % 19;
        BlockRecord& block = project.blocks[index];
        const std::size_t side = random() % 2;
        Text change;
        switch (random() % 4) {
        case 0:
            block.type = std::array{BlockType::controlBlock, BlockType::auxiliaryKnp, BlockType::unrecognised,
                                    BlockType::sensorBlock4}[random() % 4];
            change = u"type";
            break;
        case 1:
            // Addresses include 0, 111 and values other blocks may already hold.
            block.address = static_cast<std::uint8_t>(std::array{0u, 1u, 3u, 111u, 19u}[random() % 5]);
            change = u"address";
            break;
        case 2:
            block.inputs[side].kind = SignalKind::none;
            change = u"kind";
            break;
        default:
            block.inputs[side].signalName = std::array{u"ВОД 001", u"МТЗ 002", u"ВОД 077"}[random() % 3];
            change = u"signal name";
            break;
        }
        RecordingDialogs dialogs;
        // The return value is not checked: a change may or may not break the run, but in either
        // case no image may go astray.
        GenerateConfiguration(project, dialogs);
        ExpectImagesTrueToTheStructureFile(project, "seed " + std::to_string(seed) + ", " + ToUtf8(change) + ": ");
    }
}

// Whichever output the OR of pairs is bound to, the block is proven.
TEST(ImageGateProof, OrOfPairsBesideOrOfInputsInBothOrders)
{
    // Both orders must give a clean run with one generated block and no dialog; each dialog shown
    // becomes a failure carrying its text.
    for (const bool pairsFirst : {false, true}) {
        Project project = OrBesideOrOfPairs(24, pairsFirst);
        RecordingDialogs dialogs;
        EXPECT_TRUE(GenerateConfiguration(project, dialogs)) << pairsFirst;
        EXPECT_EQ(project.generatedBlocks.size(), 1u) << pairsFirst;
        for (const auto& shown : dialogs.shown)
            ADD_FAILURE() << ToUtf8(shown.text);
    }
}

} // namespace
