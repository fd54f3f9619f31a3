/*
 * Tests that importing a diagram description fills a Project: block types and addresses, sorted
 * signal lists, the address list and a one-root tree. The description is read as groups of five
 * lines per block: a name, two inputs and two outputs. Each test starts from a new Project and a
 * RecordingDialogs that records every box shown, calls ImportDiagramFile, and checks both the
 * project and the recorded boxes. A refused file (missing, not text, too large, an overlong line
 * or too many groups) makes the call return false with an error box and leaves no blocks. A group
 * cut short throws instead, and keeps the blocks read before it.
 */
#include "import/diagram_import.h"
#include "model/error_report.h"
#include "not_text_file.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

namespace {

// The ExampleSwitchboard test pins this file's contents. Other tests import it first, so that a
// refused import is seen to clear a project that was not empty.
const Path kExample = Path(MT_EXAMPLES) / "switchboard.txt";

// Encodes the lines as Windows-1251 into the test temp folder; reusing a name overwrites the
// earlier file.
Path WriteDescription(const std::string& name, const Lines& lines)
{
    const Path path = Path(testing::TempDir()) / name;
    WriteFileBytes(path, EncodeCp1251Lines(lines));
    return path;
}

// One five-line block group whose only signal is the sensor line; "ВОД 2-x" is imported as "ВОД
// 002". When groups are imported back to back, the group at position N gets address N, as the
// limit test checks.
Lines SensorBlock(int number)
{
    return {u"КСД-1 Ячейка " + Decimal(number), u"ВОД " + Decimal(number) + u"-x", u"Нет", u"Нет", u"Нет"};
}

// Concatenates groups 1..count, so the file holds 5*count lines and every group gets an address.
Lines ManySensorBlocks(int count)
{
    Lines lines;
    for (int i = 1; i <= count; ++i)
        for (const Text& line : SensorBlock(i))
            lines.push_back(line);
    return lines;
}

// Lets a whole level of tree captions be compared in one assertion.
std::vector<Text> Captions(const std::vector<TreeNode>& nodes)
{
    std::vector<Text> out;
    for (const TreeNode& node : nodes)
        out.push_back(node.text);
    return out;
}

} // namespace

TEST(DiagramImport, ExampleSwitchboard)
{
    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportDiagramFile(project, kExample, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_EQ(project.blockCount, 13);
    EXPECT_EQ(project.addressedCount, 11); // КЦУ and the telemechanics cabinet get none

    const BlockRecord& first = project.blocks[0];
    EXPECT_EQ(first.name, u"КСД-1 Ячейка 1 Ввод 1");
    EXPECT_EQ(CodeOf(first.type), 1);
    EXPECT_EQ(first.address, 1);
    EXPECT_EQ(first.inputs[0].signalName, u"ВОД 001");
    // Sensor codes are FOS plus three digits of 2*address+input index: address 1 gives FOS002 and
    // FOS003, and the control block at address 0 in the next test gives FOS000 and FOS001.
    EXPECT_EQ(first.inputs[0].code, u"FOS002");
    EXPECT_EQ(first.inputs[1].code, u"FOS003");
    EXPECT_FALSE(first.programList.has_value());

    const BlockRecord& inputs = project.blocks[4];
    EXPECT_EQ(CodeOf(inputs.type), 10);
    EXPECT_EQ(inputs.inputs[0].signalName, u"МТЗ 012");
    // Trip inputs take the MTZ prefix instead of FOS.
    EXPECT_EQ(inputs.inputs[0].code, u"MTZ010");
    EXPECT_EQ(inputs.inputs[1].signalName, u"ЗМН 013");
    EXPECT_EQ(inputs.inputs[1].code, u"MTZ011");

    const BlockRecord& relay = project.blocks[5];
    EXPECT_EQ(CodeOf(relay.type), 5);
    EXPECT_EQ(CodeOf(relay.outputs[0].kind), 3);
    EXPECT_EQ(CodeOf(relay.outputs[1].kind), 5);
    ASSERT_TRUE(relay.programList.has_value());
    // A present but empty program list differs from an absent one, which the first block has.
    EXPECT_TRUE(relay.programList->empty());
    EXPECT_EQ(CodeOf(project.blocks[6].outputs[1].kind), 4);

    const BlockRecord& control = project.blocks[9];
    EXPECT_EQ(CodeOf(control.type), 12);
    EXPECT_EQ(control.address, 0);
    EXPECT_EQ(CodeOf(project.blocks[12].type), 255);
    EXPECT_EQ(project.blocks[12].address, 0);
    // The slot after the thirteenth imported block stays free.
    EXPECT_TRUE(project.blocks[13].isFree());

    EXPECT_EQ(project.sensors.items(),
              (std::vector<Text>{u"ВОД 001", u"ВОД 002", u"ВОД 003", u"ВОД 004", u"ВОД 005", u"ВОД 006", u"ВОД 007"}));
    // Sorted rather than in reading order: block 4 yields МТЗ 012 before ЗМН 013, yet every ЗМН
    // entry comes first.
    EXPECT_EQ(project.discreteInputs.items(),
              (std::vector<Text>{u"ЗМН 002", u"ЗМН 013", u"МТЗ 001", u"МТЗ 003", u"МТЗ 012"}));
    EXPECT_EQ(project.outputs.size(), 9u);
    EXPECT_EQ(project.outputs[0], u"Запрет АВР Q2");

    ASSERT_EQ(project.addressList.size(), 11u);
    // Address list entries hold the address as three-digit text. Entry 9 is the tenth addressed
    // block, and it stands after the unaddressed control block 9.
    EXPECT_EQ(project.addressList[9].address, u"010");
    EXPECT_EQ(project.addressList[9].blockName, u"КСД-3 Ячейка 5 Ввод 2");

    ASSERT_EQ(project.tree.size(), 1u);
    EXPECT_EQ(project.tree[0].text, u"ЛИРАН-Л");
    // The root is expanded only after a complete import; the incomplete-group test sees it
    // collapsed.
    EXPECT_TRUE(project.tree[0].expanded);
    // One child per imported block, each holding captions for its two inputs and two outputs.
    ASSERT_EQ(project.tree[0].children.size(), 13u);
    EXPECT_EQ(Captions(project.tree[0].children[5].children),
              (std::vector<Text>{u"Вход1: Нет", u"Вход2: Нет", u"Выход1: Откл Q1", u"Выход2: Запрет АПВ Q1"}));
    EXPECT_TRUE(project.functions.empty());
}

// The blanks around the name are trimmed. A control block still gets sensor codes, computed from
// address 0, but takes no address and no address list entry.
TEST(DiagramImport, SensorOnAControlBlockGetsCodeOfAddressZero)
{
    Project project;
    RecordingDialogs dialogs;
    const Path path = WriteDescription("control.txt", {u"  КЦУ  ", u"ВОД 7-Ячейка 5", u"ВОД 8-x", u"Откл Q1", u"Нет"});
    ASSERT_TRUE(ImportDiagramFile(project, path, dialogs));
    const BlockRecord& block = project.blocks[0];
    EXPECT_EQ(block.name, u"КЦУ");
    EXPECT_EQ(block.inputs[0].code, u"FOS000");
    EXPECT_EQ(block.inputs[1].code, u"FOS001");
    EXPECT_EQ(block.inputs[0].signalName, u"ВОД 007");
    EXPECT_TRUE(block.programList.has_value());
    EXPECT_TRUE(project.addressList.empty());
    EXPECT_EQ(project.addressedCount, 0);
}

// A program list exists only when output 1 is set; output 2 alone leaves none, yet that output
// still enters the output list.
TEST(DiagramImport, OutputTwoWithoutOutputOneHasNoProgramList)
{
    Project project;
    RecordingDialogs dialogs;
    const Path path = WriteDescription("out2.txt", {u"КРЛ-1 Q1", u"Откл Q9", u"Нет", u"Нет", u"Запрет АВР Q1"});
    ASSERT_TRUE(ImportDiagramFile(project, path, dialogs));
    EXPECT_FALSE(project.blocks[0].programList.has_value());
    EXPECT_EQ(project.outputs.items(), (std::vector<Text>{u"Запрет АВР Q1"}));
    EXPECT_TRUE(project.sensors.empty()); // an "Откл" input is no signal
    EXPECT_TRUE(project.blocks[0].inputs[0].code.empty());
}

TEST(DiagramImport, EmptyFileGivesOnlyTheRoot)
{
    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportDiagramFile(project, WriteDescription("empty.txt", {}), dialogs));
    ASSERT_EQ(project.tree.size(), 1u);
    EXPECT_TRUE(project.tree[0].children.empty());
    EXPECT_EQ(project.blockCount, 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The project first holds the whole example, so the zero counts prove that a failed import clears
// it.
TEST(DiagramImport, MissingFileLeavesTheProjectEmpty)
{
    Project project;
    RecordingDialogs dialogs;
    ImportDiagramFile(project, kExample, dialogs);
    const Path missing = Path(testing::TempDir()) / "nothing.txt";
    EXPECT_FALSE(ImportDiagramFile(project, missing, dialogs));
    // The box text joins the general message and a line naming the file.
    EXPECT_EQ(dialogs.shown.back(),
              (RecordingDialogs::Shown{"errorBox", u"Ошибка",
                                       u"File does not exist\nФайл «" + FromUtf8(missing.string()) + u"»"}));
    EXPECT_EQ(project.blockCount, 0);
    EXPECT_TRUE(project.sensors.empty());
}

TEST(DiagramImport, IncompleteLastGroupKeepsWhatWasRead)
{
    Project project;
    RecordingDialogs dialogs;
    Lines lines = SensorBlock(1);
    lines.push_back(u"КСД-2 Ячейка 2");
    lines.push_back(u"ВОД 2-x");
    const Path path = WriteDescription("incomplete.txt", lines);
    try {
        ImportDiagramFile(project, path, dialogs);
        FAIL() << "no error";
    } catch (const ListIndexError& error) {
        // The described text, then a line that names the file and the line.
        const Text text = FromUtf8(error.what());
        EXPECT_TRUE(
            text.starts_with(u"List index out of bounds (7)\nФайл «" + FromUtf8(path.string()) + u"», строка 8: "))
            << error.what();
    }
    // Both blocks count even though the second group was never completed.
    EXPECT_EQ(project.blockCount, 2);
    EXPECT_EQ(project.blocks[1].name, u"КСД-2 Ячейка 2");
    EXPECT_EQ(project.blocks[1].address, 2);
    EXPECT_EQ(project.blocks[1].inputs[0].signalName, u"ВОД 002");
    EXPECT_EQ(project.sensors.size(), 2u);
    EXPECT_FALSE(project.tree[0].expanded);
}

// 110 addressed blocks import quietly. At 111 every block is still imported and addressed, but one
// limit box is shown.
TEST(DiagramImport, The111thAddressedBlockShowsTheLimitMessage)
{
    for (int count : {110, 111}) {
        Project project;
        RecordingDialogs dialogs;
        ImportDiagramFile(project, WriteDescription("many.txt", ManySensorBlocks(count)), dialogs);
        EXPECT_EQ(project.addressedCount, count);
        EXPECT_EQ(project.blocks[static_cast<std::size_t>(count - 1)].address, count);
        if (count == 111)
            EXPECT_EQ(dialogs.shown, (std::vector<RecordingDialogs::Shown>{
                                         {"errorBox", u"Ошибка", u"Число блоков превышает допустимый предел"}}));
        else
            EXPECT_TRUE(dialogs.shown.empty());
    }
}

// 112 groups are refused outright: the box names the count, and neither blocks nor tree remain.
TEST(DiagramImport, MoreGroupsThanTheTableHoldsAreRefused)
{
    Project project;
    RecordingDialogs dialogs;
    Lines lines = ManySensorBlocks(111);
    lines.push_back(u"КСД-1 лишний");
    EXPECT_FALSE(ImportDiagramFile(project, WriteDescription("too_many.txt", lines), dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, u"Ошибка");
    EXPECT_NE(dialogs.shown[0].text.find(u"112"), Text::npos);
    EXPECT_EQ(project.blockCount, 0);
    EXPECT_TRUE(project.tree.empty());
}

TEST(DiagramImport, BinaryFileDoesNotCrash)
{
    std::string bytes;
    // A fixed seed makes the 4000 pseudo-random bytes the same on every run; each step keeps only
    // the top byte of the state.
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    const Path path = Path(testing::TempDir()) / "binary.txt";
    WriteFileBytes(path, bytes);
    Project project;
    RecordingDialogs dialogs;
    EXPECT_FALSE(ImportDiagramFile(project, path, dialogs));
    EXPECT_EQ(project.blockCount, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(u"не является текстовым"), Text::npos);
}

// A NUL byte would otherwise turn a sensor block into an unknown one and
// shift every later address; nothing of such a file is imported.
TEST(DiagramImport, ControlCharactersRefuseTheFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* where; // line, position, code
    };
    const std::string block = EncodeCp1251Lines(SensorBlock(1));
    const Case cases[] = {
        {"nul in a sensor line", std::string("\xCA\xD1\xC4-1 x\r\n\xC2\xCE\xC4 1\0-x\r\n", 18) + block,
         u"в строке 2, позиция 6, стоит управляющий символ с кодом 0"},
        {"utf-16 without its mark", std::string("\x1A\x04\x21\x04", 4),
         u"в строке 1, позиция 1, стоит управляющий символ с кодом 26"},
        {"escape in the last line", block + "\x1B[0m\r\n",
         u"в строке 6, позиция 1, стоит управляющий символ с кодом 27"},
        {"delete", block + "\x7F", u"в строке 6, позиция 1, стоит управляющий символ с кодом 127"},
    };
    for (const Case& c : cases) {
        const Path path = Path(testing::TempDir()) / "control.txt";
        WriteFileBytes(path, c.bytes);
        Project project;
        RecordingDialogs dialogs;
        // Loading the example first shows that a refused file also discards what was there.
        ImportDiagramFile(project, kExample, dialogs);
        EXPECT_FALSE(ImportDiagramFile(project, path, dialogs)) << c.name;
        EXPECT_EQ(dialogs.shown, NotTextFileBox(path, c.where)) << c.name;
        EXPECT_EQ(project.blockCount, 0) << c.name;
        EXPECT_TRUE(project.tree.empty()) << c.name;
    }

    // Tabs and every kind of line end are text.
    const Path path = Path(testing::TempDir()) / "tabs.txt";
    // A tab inside the name and a lone carriage return are both accepted; the line after that
    // carriage return is still read as the block's sensor line.
    WriteFileBytes(path, "\xCA\xD1\xC4-1\t\xDF\xF7\xE5\xE9\xEA\xE0\r\xC2\xCE\xC4 1-x\n\r\n\r\n\r\n");
    Project project;
    RecordingDialogs dialogs;
    EXPECT_TRUE(ImportDiagramFile(project, path, dialogs));
    EXPECT_EQ(project.blocks[0].inputs[0].signalName, u"ВОД 001");
}

TEST(DiagramImport, HugeFileIsRefusedWithAMessage)
{
    const Path path = Path(testing::TempDir()) / "huge.txt";
    // The file is one byte over the limit and consists only of line ends, so it is refused for its
    // size alone.
    WriteFileBytes(path, std::string(kMaxDescriptionBytes + 1, '\n'));
    Project project;
    RecordingDialogs dialogs;
    EXPECT_FALSE(ImportDiagramFile(project, path, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, u"Ошибка");
}

TEST(DiagramImport, CancelledDialogChangesNothing)
{
    Project project;
    RecordingDialogs dialogs;
    ImportDiagramFile(project, kExample, dialogs);
    // With the recorded file choice cleared, the dialog-driven ImportDiagram gets no file and must
    // leave the thirteen imported blocks as they were.
    dialogs.textFile.reset();
    ImportDiagram(project, dialogs);
    EXPECT_EQ(project.blockCount, 13);
}

// A description saved as UTF-8 without a mark reads as the same structure,
// and the user is told how it was read; Windows-1251 and marked files are
// read without a word.
TEST(DiagramImport, EncodingsGiveTheSameStructure)
{
    // The example is decoded once and re-encoded four ways with CRLF line ends. The project
    // imported from the original is the reference.
    const Lines lines = ReadTextLines(kExample);
    std::string utf8;
    for (const Text& line : lines)
        utf8 += ToUtf8(line) + "\r\n";
    Project expected;
    RecordingDialogs quiet;
    ASSERT_TRUE(ImportDiagramFile(expected, kExample, quiet));
    struct Case {
        const char* name;
        std::string bytes;
        bool told;
    };
    for (const Case& c : {Case{"utf8.txt", utf8, true}, Case{"utf8_mark.txt", "\xEF\xBB\xBF" + utf8, false},
                          Case{"cp1251.txt", EncodeCp1251Lines(lines), false},
                          Case{"utf16.txt", EncodeUtf16LeLines(lines, true), false}}) {
        const Path path = Path(testing::TempDir()) / c.name;
        WriteFileBytes(path, c.bytes);
        Project project;
        RecordingDialogs dialogs;
        ASSERT_TRUE(ImportDiagramFile(project, path, dialogs)) << c.name;
        // ProjectDifference returns an empty string when nothing differs.
        EXPECT_EQ(ProjectDifference(project, expected), "") << c.name;
        const std::vector<Text> told = {u"Файл «" + FromUtf8(path.string()) +
                                        u"» записан без метки порядка байтов, но целиком в кодировке UTF-8: он "
                                        u"прочитан как UTF-8, а не как Windows-1251."};
        // Only unmarked UTF-8 draws the notice; the other encodings must leave the box list empty.
        EXPECT_EQ(dialogs.texts(), c.told ? told : std::vector<Text>{}) << c.name;
    }
}

TEST(DiagramImport, ALineTooLongForADescriptionIsRefusedAsSuch)
{
    Lines lines = SensorBlock(1);
    lines[2] = Text(kMaxDescriptionLineLength + 1, u'x');
    Project project;
    RecordingDialogs dialogs;
    EXPECT_FALSE(ImportDiagramFile(project, WriteDescription("long_line.txt", lines), dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find(u"», строка 3: в ней 1001 символов, слишком много для строки описания "
                                         u"структуры (не более 1000). Импорт не выполнен."),
              Text::npos)
        << ToUtf8(dialogs.shown[0].text);
    EXPECT_EQ(project.blockCount, 0);
}
