/*
 * Tests importing a Tarvel project: a description file plus two companions found by swapping its
 * extension, an output list (.vyh) and logic lines (.lgk). The description's blocks are read
 * first, then the output list, then the logic. Output sources for the blocks are derived only once
 * the logic has been read. Tests that alter companions work on a fresh copy from CopyPs12, so the
 * shared example stays intact.
 */
#include "import/tarvel_import.h"
#include "not_text_file.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const Path kPs12 = Path(MT_EXAMPLES) / "tarvel" / "ps12.txt";

// A copy of the example project whose companions a test may change.
Path CopyPs12(const std::string& name)
{
    // Removing the folder first clears leftovers from an earlier iteration or run; the
    // missing-companion loop reuses the same folder name and relies on this.
    const Path folder = Path(testing::TempDir()) / ("mini_tarvel_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"ps12.txt", "ps12.vyh", "ps12.lgk"})
        fs::copy_file(Path(MT_EXAMPLES) / "tarvel" / file, folder / file);
    return folder / "ps12.txt";
}

} // namespace

TEST(TarvelImport, CompanionsReplaceTheLastThreeCharacters)
{
    // The last three characters are replaced whatever their case, so ".TXT" also yields ".lgk".
    const TarvelCompanions companions = TarvelCompanionFiles("/obj/ps12.txt");
    EXPECT_EQ(companions.outputList, Path("/obj/ps12.vyh"));
    EXPECT_EQ(companions.logic, Path("/obj/ps12.lgk"));
    EXPECT_EQ(TarvelCompanionFiles("/obj/Щит.TXT").logic, Path("/obj/Щит.lgk"));
}

TEST(TarvelImport, ExampleProject)
{
    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(project, kPs12, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());

    // Unlike the diagram import, the trailing blank of a block name is kept, and the address list
    // repeats it.
    EXPECT_EQ(project.blocks[1].name, u"КСД-1 Ячейка 2 Секционный выключатель "); // blanks kept
    EXPECT_EQ(project.addressList[1].blockName, u"КСД-1 Ячейка 2 Секционный выключатель ");
    EXPECT_EQ(project.sensors.items(), (std::vector<Text>{u"ВОД 001", u"ВОД 002", u"ВОД 003", u"ВОД 004"}));
    EXPECT_EQ(project.discreteInputs.items(), (std::vector<Text>{u"ЗМН 002", u"МТЗ 001"}));
    EXPECT_EQ(FunctionTexts(project), (std::vector<Text>{u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,МТЗ 001)}",
                                                         u"A002{A(O001,ВОД 003)}", u"U003{(T(A002),M(ЗМН 002))УРОВ1}",
                                                         u"U004{(T(O001),M(C001))УРОВ2}", u"O005{O(A002,ВОД 004)}"}));
    for (const FunctionEntry& entry : project.functions)
        EXPECT_FALSE(entry.program.empty()) << ToUtf8(entry.text);
    EXPECT_EQ(project.breakerFailureCount, 0);

    // The output list as stored in the file; the sources derived from it.
    EXPECT_TRUE(project.outputs.indexOf(u"ВОД 4=Запрет АВР Q2").has_value());
    EXPECT_EQ(project.blocks[3].outputSources[0], u"O001");
    EXPECT_EQ(project.blocks[3].outputSources[1], u"");
    EXPECT_EQ(project.blocks[4].outputSources[0], u"A002");
    EXPECT_EQ(project.blocks[4].outputSources[1], u"ВОД 004");
    EXPECT_EQ(project.blocks[5].outputSources[0], u"O005"); // «Откл Q3 » compared trimmed
}

TEST(TarvelImport, MissingCompanionsStopWithTheGeneralReport)
{
    for (const char* missing : {"ps12.vyh", "ps12.lgk"}) {
        const Path picked = CopyPs12("missing");
        fs::remove(picked.parent_path() / missing);
        Project project;
        RecordingDialogs dialogs;
        // A missing companion throws after all seven description blocks were read; nothing is
        // shown in a box.
        EXPECT_THROW(ImportTarvelFile(project, picked, dialogs), std::runtime_error) << missing;
        EXPECT_EQ(project.blockCount, 7);
        EXPECT_TRUE(project.functions.empty());
        for (const BlockRecord& block : project.blocks)
            EXPECT_TRUE(block.outputSources[0].empty() && block.outputSources[1].empty());
        const bool outputListRead = std::string(missing) == "ps12.lgk";
        // The output list is present only when the logic file is the one missing, so the output
        // list is read before the logic.
        EXPECT_EQ(project.outputs.indexOf(u"O001=Откл Q1").has_value(), outputListRead) << missing;
    }
}

TEST(TarvelImport, CompanionThatIsNotTextRefusesTheWholeImport)
{
    struct Case {
        const char* file;
        std::string bytes;
        const char16_t* where;
    };
    for (const Case& c : {Case{"ps12.vyh", std::string("O001=\xCE\xF2\xEA\xEB Q1\r\nA\0B\r\n", 17),
                               u"в строке 2, позиция 2, стоит управляющий символ с кодом 0"},
                          Case{"ps12.lgk", "A000{A(\xC2\xCE\xC4 001)}\x01\r\n",
                               u"в строке 1, позиция 17, стоит управляющий символ с кодом 1"}}) {
        const Path picked = CopyPs12("not_text");
        const Path companion = picked.parent_path() / c.file;
        WriteFileBytes(companion, c.bytes);
        Project project;
        RecordingDialogs dialogs;
        // A non-text companion discards the description's blocks too, and the box names the
        // companion rather than the picked file.
        EXPECT_FALSE(ImportTarvelFile(project, picked, dialogs)) << c.file;
        EXPECT_EQ(dialogs.shown, NotTextFileBox(companion, c.where)) << c.file;
        EXPECT_EQ(project.blockCount, 0) << c.file;
        EXPECT_TRUE(project.outputs.empty() && project.functions.empty()) << c.file;
    }
}

TEST(TarvelImport, LineEndingAfterTheWordIsARangeErrorBeforeAnyFunction)
{
    const Path picked = CopyPs12("range");
    WriteFileBytes(picked.parent_path() / "ps12.lgk",
                   EncodeCp1251Lines({u"A000{A(ВОД 001,ВОД 002)}", u"U001{(X(A000))Задержка"}));
    Project project;
    RecordingDialogs dialogs;
    try {
        ImportTarvelFile(project, picked, dialogs);
        FAIL() << "imported";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Range check error\nФайл «" + (picked.parent_path() / "ps12.lgk").string() + "», строка 2");
    }
    EXPECT_TRUE(project.functions.empty());
    EXPECT_TRUE(project.blocks[3].outputSources[0].empty());
}

TEST(TarvelImport, LinesThatCannotBeBuiltAreReportedAndKeptWithoutProgram)
{
    const Path picked = CopyPs12("broken_logic");
    WriteFileBytes(picked.parent_path() / "ps12.lgk",
                   EncodeCp1251Lines({
                       u"A000{A(ВОД 001,ВОД 002)}",
                       u"O001{O(A009,ВОД 003)}",         // names a function that does not exist
                       u"A002{A(A003,ВОД 003)}",         // names one that stands later
                       u"A003{A(ВОД 001,ВОД 009)}",      // a sensor that is not there
                       u"U004{(T(A000),M(C001))УРОВ11}", // number beyond ten
                       u"U005{(T(A000),M(ВОД 001))УРОВ1}",
                       u"U006{(T(A000),M(ВОД 002))УРОВ1}", // number used twice
                       u"X007{X(ВОД 001,ВОД 002)}",        // a notation the builder does not know
                       u"A000{A(ВОД 003,ВОД 004)}",        // a name used twice
                   }));
    Project project;
    RecordingDialogs dialogs;
    EXPECT_FALSE(ImportTarvelFile(project, picked, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const Text& report = dialogs.shown[0].text;
    EXPECT_TRUE(report.starts_with(u"Ошибка! Проект Tarvel импортирован не полностью:"));
    for (const char16_t* part : {u"строка 2 «O001", u"A009", u"строка 3", u"A003 не задана выше", u"ВОД 009",
                                 u"от 1 до 10", u"УРОВ1 уже занят функцией U005", u"строка 8", u"строка 9"})
        EXPECT_NE(report.find(part), Text::npos) << ToUtf8(part) << "\n" << ToUtf8(report);
    EXPECT_EQ(report.find(u"строка 1 "), Text::npos);
    EXPECT_EQ(report.find(u"строка 6 "), Text::npos);
    EXPECT_EQ(report.find(u"связан с «O001»"), Text::npos); // its function's line says it all

    // Every line stays as a function, the duplicate name included; only those that built get a
    // program.
    ASSERT_EQ(project.functions.size(), 9u);
    EXPECT_FALSE(project.functions[0].program.empty());
    EXPECT_TRUE(project.functions[1].program.empty());
    EXPECT_FALSE(project.functions[5].program.empty());
    EXPECT_TRUE(project.functions[6].program.empty());
    EXPECT_EQ(project.blocks[3].outputSources[0], u"O001"); // the binding stays, visibly
}

TEST(TarvelImport, OutputSourcesPadSensorNamesOnly)
{
    Project project;
    // Sets the blocks up by hand to test DeriveOutputSources alone, without any files.
    ResetProject(project);
    project.blocks[0].outputs[0] = {u"Откл Q1 ", SignalKind::trip, {}, {}};
    project.blocks[1].outputs[1] = {u"Откл Q1", SignalKind::trip, {}, {}};
    project.blocks[2].outputs[0] = {u"Реле 7", SignalKind::none, {}, {}};
    project.outputs.add(u"ВОД 5=Откл Q1");
    project.outputs.add(u"МТЗ 01=Реле 7");
    project.outputs.add(u"Запрет АПВ Q1");
    DeriveOutputSources(project);
    // The entry matches both "Откл Q1 " and "Откл Q1" once trimmed, and its sensor source gains
    // zeros: "ВОД 5" becomes "ВОД 005".
    EXPECT_EQ(project.blocks[0].outputSources[0], u"ВОД 005");
    EXPECT_EQ(project.blocks[1].outputSources[1], u"ВОД 005");
    EXPECT_EQ(project.blocks[2].outputSources[0], u""); // an absent output binds nothing
    EXPECT_TRUE(project.outputs.indexOf(u"ВОД 5=Откл Q1").has_value());
}
