#include "cli/cli_commands.h"
#include "cli/cli_dialogs.h"
#include "cli/json_writer.h"
#include "link/frame_sequence.h"
#include "support/lent_bridge.h"
#include "import/tarvel_import.h"
#include "persist/project_save.h"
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
                            "\"structureFileSize\":" , "\"messages\":[]"})
        EXPECT_NE(report.find(key), std::string::npos) << key;
    EXPECT_NE(report.find("\"structureFileSize\":" + std::to_string(structure.size())), std::string::npos);
    EXPECT_NE(report.find("{\"text\":\"A000{A(ВОД 001,ВОД 002)}\",\"program\":[\"ST1\",\"AND ВОД 001\",\"AND ВОД 002\",\"SAV A000\"]}"),
              std::string::npos);
    EXPECT_NE(report.find("\"generated\":[\"КРЛ-1 Ввод 1 Q1\",\"КРЛ-1 Секционный выключатель Q2\",\"КРЛ-2 Отходящая линия Q3\"]"),
              std::string::npos);
    EXPECT_NE(report.find("\"index\":3,\"name\":\"КРЛ-1 Ввод 1 Q1\",\"type\":5,\"address\":4,\"outputSources\":[\"O001\",\"\"]"),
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

TEST(JsonWriter, EscapesAndNests)
{
    JsonWriter json;
    json.beginObject();
    json.key("a");
    json.beginArray();
    json.value(Text(u"\"Q\"\\\n\x01"));
    json.value(7);
    json.endArray();
    json.key("b");
    json.value(Text(u"ВОД"));
    json.endObject();
    EXPECT_EQ(json.text(), "{\"a\":[\"\\\"Q\\\"\\\\\\n\\u0001\",7],\"b\":\"ВОД\"}");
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
    EXPECT_EQ(ReadFileBytes(out / "frames.bin"), "");
    const CliRun verify = run({"verify", uul});
    EXPECT_NE(verify.code, 0);
}
