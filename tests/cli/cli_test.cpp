#include "cli/cli_dialogs.h"
#include "cli/report.h"
#include "cli/run_cli.h"
#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "link/frame_sequence.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "support/faulty_folder.h"
#include "support/folder_snapshot.h"
#include "support/lent_bridge.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";
const std::string kSwitchboard = MT_EXAMPLES "/switchboard.txt";

struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

struct CliFixture : testing::Test {
    SimulatedControlBlock block;
    std::optional<std::string> portAsked;

    CliRun run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCli(arguments, in, out, err, [this](const std::optional<std::string>& port) {
            portAsked = port;
            return std::make_unique<LentBridge>(block);
        });
        return {code, out.str(), err.str()};
    }

    static fs::path OutDir(const std::string& name)
    {
        const fs::path dir = fs::path(testing::TempDir()) / ("mini_tarvel_cli_" + name);
        fs::remove_all(dir);
        return dir;
    }
};

} // namespace

TEST_F(CliFixture, GenerateWritesStructureFramesAndReport)
{
    const fs::path dir = OutDir("generate");
    const CliRun result = run({"generate", kTarvel, "--tarvel", "--out", dir.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string structure = ReadFileBytes(dir / "structure.bin");
    const std::string frames = ReadFileBytes(dir / "frames.bin");
    const std::string report = ReadFileBytes(dir / "report.json");
    EXPECT_EQ(structure.substr(0, 2), "\x0C\x08");
    EXPECT_FALSE(frames.empty());
    for (const char* key : {"\"functions\":[", "\"outputs\":[", "\"blocks\":[", "\"generated\":[",
                            "\"structureFileSize\":", "\"messages\":[]"})
        EXPECT_NE(report.find(key), std::string::npos) << key;
    EXPECT_NE(report.find("\"structureFileSize\":" + std::to_string(structure.size())), std::string::npos);
    EXPECT_NE(report.find("{\"text\":\"A000{A(ВОД 001,ВОД 002)}\",\"program\":[\"ST1\",\"AND ВОД 001\",\"AND ВОД "
                          "002\",\"SAV A000\"]}"),
              std::string::npos);
    EXPECT_NE(
        report.find(
            "\"generated\":[\"КРЛ-1 Ввод 1 Q1\",\"КРЛ-1 Секционный выключатель Q2\",\"КРЛ-2 Отходящая линия Q3\"]"),
        std::string::npos);
    EXPECT_NE(
        report.find(
            "\"index\":3,\"name\":\"КРЛ-1 Ввод 1 Q1\",\"type\":5,\"address\":4,\"outputSources\":[\"O001\",\"\"]"),
        std::string::npos);
}

TEST_F(CliFixture, ErrorMessagesGoToStandardErrorWithANonZeroExit)
{
    const CliRun missing = run({"generate", MT_EXAMPLES "/no_such.txt", "--out", OutDir("missing").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("File does not exist"), std::string::npos);

    const CliRun usage = run({"generate", kSwitchboard});
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("usage:"), std::string::npos);
}

// A command line that does not parse runs nothing: the reason and the usage
// on standard error, exit code 2.
TEST_F(CliFixture, CommandLinesThatDoNotParseGiveTheUsage)
{
    const fs::path out = OutDir("usage");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--help"},
        {"frobnicate", kSwitchboard},
        {"verify"},
        {"verify", kSwitchboard, "--bogus"},
        {"generate", kSwitchboard, "--out"},
        {"generate", kSwitchboard, "extra", "--out", out.string()},
        {"generate", kSwitchboard, "--port", "x", "--out", out.string()},
        {"generate", kSwitchboard, "--out", out.string(), "verify", kSwitchboard},
    };
    for (const std::vector<std::string>& arguments : cases) {
        std::string line;
        for (const std::string& argument : arguments)
            line += argument + " ";
        const CliRun result = run(arguments);
        EXPECT_EQ(result.code, 2) << line;
        EXPECT_EQ(result.err.rfind("mini_tarvel-cli: ", 0), 0u) << line << result.err;
        EXPECT_NE(result.err.find("\n" + CliUsage()), std::string::npos) << line << result.err;
        EXPECT_FALSE(fs::exists(out)) << line;
    }
}

TEST_F(CliFixture, WriteSendsEveryFrameIntoTheControlBlock)
{
    const CliRun result = run({"write", kTarvel, "--tarvel", "--port", "/dev/pts/none"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(portAsked, std::optional<std::string>("/dev/pts/none"));
    EXPECT_NE(result.err.find("Запись завершена!"), std::string::npos);
    EXPECT_FALSE(block.structureMemory().empty());
    EXPECT_FALSE(block.isOpen());
}

TEST_F(CliFixture, SkipQuestionIsAnsweredOnStandardInput)
{
    struct Case {
        const char* answer;
        bool finished;
    };
    for (const Case& c : {Case{"д\n", true}, Case{"Y\n", true}, Case{"n\n", false}, Case{"", false}}) {
        block = SimulatedControlBlock();
        block.setFault(0, {SimulatedControlBlock::Fault::Kind::errorCode, 3, {}});
        const CliRun result = run({"write", kTarvel, "--tarvel"}, c.answer);
        EXPECT_NE(result.err.find("Пропустить блок?"), std::string::npos) << c.answer;
        EXPECT_EQ(result.err.find("Запись завершена!") != std::string::npos, c.finished) << c.answer;
        EXPECT_EQ(result.code, 1); // a frame failed either way
    }
}

TEST(CliDialogs, YesAnswers)
{
    for (const char* yes : {"y", "Y", "д", "Д", " y "})
        EXPECT_TRUE(IsYesAnswer(yes)) << yes;
    for (const char* no : {"", "n", "yes", "да", "N"})
        EXPECT_FALSE(IsYesAnswer(no)) << no;
}

TEST(GenerationReport, EscapesTextsAndKeepsItsKeysInOrder)
{
    const auto project = std::make_unique<Project>();
    EXPECT_EQ(GenerationReportJson(*project, {u"\"Q\"\\\n\x01", u"ВОД"}),
              "{\"functions\":[],\"outputs\":[],\"blocks\":[],\"generated\":[],\"structureFileSize\":0,"
              "\"messages\":[\"\\\"Q\\\"\\\\\\n\\u0001\",\"ВОД\"]}\n");
}

TEST_F(CliFixture, VerifyFindsNoMismatchInTheExamples)
{
    const CliRun tarvel = run({"verify", kTarvel, "--tarvel"});
    EXPECT_EQ(tarvel.code, 0) << tarvel.err;
    EXPECT_EQ(tarvel.out, "");
    const CliRun structureOnly = run({"verify", kSwitchboard});
    EXPECT_EQ(structureOnly.code, 0) << structureOnly.err;
}

TEST_F(CliFixture, ProjectFileInputGivesTheSameResultAsItsImport)
{
    const fs::path fromImport = OutDir("from_import");
    ASSERT_EQ(run({"generate", kTarvel, "--tarvel", "--out", fromImport.string()}).code, 0);

    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(project, kTarvel, dialogs));
    const fs::path folder = OutDir("project_file");
    SaveProjectFiles(project, folder, u"ps12");

    const fs::path fromProject = OutDir("from_project");
    const CliRun result = run({"generate", (folder / "ps12.uul").string(), "--out", fromProject.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    for (const char* file : {"structure.bin", "frames.bin", "report.json"})
        EXPECT_EQ(ReadFileBytes(fromProject / file), ReadFileBytes(fromImport / file)) << file;
}

// A project saved with a breaker-failure number used twice: generate and
// verify both fail and nothing is left for the device.
TEST_F(CliFixture, UnusableFunctionsFailGenerateAndVerifyOfASavedProject)
{
    Project project;
    RecordingDialogs dialogs;
    ImportTarvelFile(project, MT_FIXTURES "/shared_number/sn.txt", dialogs);
    const fs::path folder = OutDir("shared_number");
    SaveProjectFiles(project, folder, u"sn");
    const std::string uul = (folder / "sn.uul").string();

    const fs::path out = OutDir("shared_number_out");
    const CliRun generate = run({"generate", uul, "--out", out.string()});
    EXPECT_NE(generate.code, 0);
    EXPECT_NE(generate.err.find("U002: номер УРОВ1 уже занят функцией U001"), std::string::npos) << generate.err;
    EXPECT_FALSE(fs::exists(out / "frames.bin"));
    const CliRun verify = run({"verify", uul});
    EXPECT_NE(verify.code, 0);
}

namespace {

Project ReadProject(const fs::path& uul)
{
    RecordingDialogs dialogs;
    auto project = ReadProjectFiles(uul, dialogs);
    EXPECT_TRUE(project.has_value()) << uul;
    return project ? std::move(*project) : Project{};
}

} // namespace

TEST_F(CliFixture, SaveTurnsADescriptionOrAProjectIntoAProject)
{
    struct Case {
        const char* name;
        std::string input;
        bool tarvel;
    };
    for (const Case& c : {Case{"diagram", kSwitchboard, false}, Case{"tarvel", kTarvel, true}}) {
        Project imported;
        RecordingDialogs dialogs;
        ASSERT_TRUE(c.tarvel ? ImportTarvelFile(imported, c.input, dialogs)
                             : ImportDiagramFile(imported, c.input, dialogs));

        // A new file goes into a subfolder, as from the window.
        const fs::path work = OutDir(std::string("save_") + c.name);
        std::vector<std::string> arguments = {"save", c.input, "--to", (work / "board.uul").string()};
        if (c.tarvel)
            arguments.push_back("--tarvel");
        const CliRun result = run(arguments);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, (work / "board" / "board.uul").string() + "\n");
        EXPECT_EQ(ProjectDifference(ReadProject(work / "board" / "board.uul"), imported), "") << c.name;

        // A project saved again onto itself stays the same project, byte for byte.
        const FolderSnapshot saved = SnapshotOf(work / "board");
        const std::string uul = (work / "board" / "board.uul").string();
        EXPECT_EQ(run({"save", uul, "--to", uul}).code, 0);
        EXPECT_EQ(SnapshotOf(work / "board"), saved) << c.name;
    }
}

TEST_F(CliFixture, SaveOverAnotherProjectReplacesItWhole)
{
    const fs::path work = OutDir("save_over");
    ASSERT_EQ(run({"save", kTarvel, "--tarvel", "--to", (work / "p.uul").string()}).code, 0);
    const fs::path uul = work / "p" / "p.uul";
    ASSERT_TRUE(fs::exists(work / "p" / "p_part5.ob3"));
    WriteFileBytes(work / "p" / "notes.txt", "не проекта\r\n");

    const CliRun result = run({"save", kSwitchboard, "--to", uul.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    Project imported;
    RecordingDialogs dialogs;
    ImportDiagramFile(imported, kSwitchboard, dialogs);
    EXPECT_EQ(ProjectDifference(ReadProject(uul), imported), "");
    EXPECT_FALSE(fs::exists(work / "p" / "p_part0.ob3"));
    EXPECT_TRUE(fs::exists(work / "p" / "notes.txt"));
}

TEST_F(CliFixture, SaveAfterAnErrorWritesNothing)
{
    const fs::path work = OutDir("save_refused");
    const fs::path binary = work / "binary.txt";
    fs::create_directories(work);
    WriteFileBytes(binary, std::string("\xCA\xD1\xC4-1\r\n\0\r\n", 10));
    for (const std::string& input : {std::string(MT_EXAMPLES "/no_such.txt"), binary.string()}) {
        const CliRun result = run({"save", input, "--to", (work / "p.uul").string()});
        EXPECT_EQ(result.code, 1) << input;
        EXPECT_NE(result.err.find("Проект не сохранён: «" + input + "» прочитан с ошибками."), std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(work / "p")) << input;
    }
    EXPECT_NE(run({"save", binary.string(), "--to", (work / "p.uul").string()})
                  .err.find("Файл «" + binary.string() + "» не является текстовым: в строке 2, позиция 1"),
              std::string::npos);
    for (const std::vector<std::string>& usage : {std::vector<std::string>{"save", kSwitchboard},
                                                  {"save", kSwitchboard, "--to", (work / "p.txt").string()},
                                                  {"generate", kSwitchboard, "--to", (work / "p.uul").string()}})
        EXPECT_EQ(run(usage).code, 2);
}

// generate, verify and write read a project (its tree file without the mark
// an open in the window adds, an interrupted save in its folder) and leave
// every file of it as it was.
TEST_F(CliFixture, ReadingAProjectNeverWritesIt)
{
    const fs::path work = OutDir("read_only");
    Project tarvel;
    Project diagram;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(tarvel, kTarvel, dialogs));
    ASSERT_TRUE(ImportDiagramFile(diagram, kSwitchboard, dialogs));
    const fs::path project = work / "project";
    SaveProjectFiles(diagram, project, u"p");
    const fs::path expected = OutDir("read_only_expected");
    SaveProjectFiles(tarvel, expected, u"p");
    const fs::path expectedOut = OutDir("read_only_expected_out");
    ASSERT_EQ(run({"generate", (expected / "p.uul").string(), "--out", expectedOut.string()}).code, 0);

    // The tarvel project saved over the diagram one, cut once its journal is in place.
    FaultyFolder cut;
    cut.failAt = 20; // a few files moved into place, the rest in their temporaries
    EXPECT_THROW(SaveProjectFiles(tarvel, project, u"p", cut), std::runtime_error);
    WriteFileBytes(project / "p.lb1.saving.saving", "");
    const FolderSnapshot before = SnapshotOf(project);
    ASSERT_TRUE(before.contains("p.uul.journal"));

    const std::string uul = (project / "p.uul").string();
    const fs::path out = work / "out";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"generate", uul, "--out", out.string()}, {"verify", uul}, {"write", uul}}) {
        const CliRun result = run(command);
        EXPECT_EQ(result.code, 0) << command[0] << ": " << result.err;
        EXPECT_NE(result.err.find("было прервано, когда все его файлы уже были записаны целиком: проект прочитан в "
                                  "сохранённом виде. Файлы в папке не изменены."),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(SnapshotOf(project), before) << command[0];
    }
    // What was read is the project of the interrupted save.
    for (const char* file : {"structure.bin", "frames.bin"})
        EXPECT_EQ(ReadFileBytes(out / file), ReadFileBytes(expectedOut / file)) << file;

    // A structure description and its Tarvel companions stay as they were too.
    const FolderSnapshot examples = SnapshotOf(fs::path(kTarvel).parent_path());
    EXPECT_EQ(run({"generate", kTarvel, "--tarvel", "--out", out.string()}).code, 0);
    EXPECT_EQ(SnapshotOf(fs::path(kTarvel).parent_path()), examples);
}

TEST_F(CliFixture, FailedGenerationLeavesNoEarlierResults)
{
    const fs::path out = OutDir("stale");
    ASSERT_EQ(run({"generate", kTarvel, "--tarvel", "--out", out.string()}).code, 0);
    ASSERT_TRUE(fs::exists(out / "frames.bin"));

    const std::string missing = MT_EXAMPLES "/no_such.txt";
    const CliRun result = run({"generate", missing, "--out", out.string()});
    EXPECT_EQ(result.code, 1);
    EXPECT_FALSE(fs::exists(out / "structure.bin"));
    EXPECT_FALSE(fs::exists(out / "frames.bin"));
    EXPECT_NE(
        ReadFileBytes(out / "report.json").find("\"messages\":[\"File does not exist\\nФайл «" + missing + "»\"]"),
        std::string::npos)
        << ReadFileBytes(out / "report.json");
}
