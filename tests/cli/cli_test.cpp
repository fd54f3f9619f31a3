/*
 * Drives the tool end to end through RunCli, with in-memory streams and a simulated control block
 * lent through a bridge, for generate, verify, write, save, simulate and report, and for the help,
 * version and usage paths. The fixture runs each command line, records the port the tool asked
 * for, and clears a per-test output folder under the test temp directory. Results are checked
 * through the files written, standard output and error, and the exit code: 0 for success, 1 for a
 * failed command, 2 for a command line that does not parse. Several tests first build projects
 * with the library's own import and save and compare the tool's results with them.
 */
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
#include "support/scratch_state.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A Tarvel structure whose companion files are read with --tarvel, and a plain structure
// description read without it.
const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";
const std::string kSwitchboard = MT_EXAMPLES "/switchboard.txt";

struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

struct CliFixture : testing::Test {
    SimulatedControlBlock block;
    // The port the most recent run passed to the bridge factory; empty when no --port was given,
    // and left as it was if the factory was never called.
    std::optional<std::string> portAsked;
    // Initialised by the fixture's constructor, so it is in place before the test body issues its
    // first command.
    const fs::path stateFolder = UseScratchState();

    CliRun run(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        // input becomes standard input, which is where the tool reads its answers to questions
        // such as whether to skip a block.
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCli(arguments, in, out, err, [this](const std::optional<std::string>& port) {
            portAsked = port;
            return std::make_unique<LentBridge>(block);
        });
        return {code, out.str(), err.str()};
    }

    // Removes the folder but does not create it, so a test can check whether the tool made it.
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
    const std::string structure = ReadFileBytes(dir / "structure.bin");
    const std::string frames = ReadFileBytes(dir / "frames.bin");
    const std::string text = ReadFileBytes(dir / "report.json");
    // Only the leading two bytes of the structure file are pinned here; its full length is checked
    // against the report below.
    EXPECT_EQ(structure.substr(0, 2), "\x0C\x08");
    EXPECT_FALSE(frames.empty());
    // Indented, keys in their order.
    EXPECT_EQ(text.substr(0, 18), "{\n  \"functions\": [");
    // Json is ordered_json, so items() yields the keys in the order they appear in the file, which
    // the next comparison relies on.
    const Json report = Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"functions", "outputs", "blocks", "generated", "structureFileSize",
                                              "messages", "fingerprint"}));
    // structureFileSize must equal the byte count of structure.bin as written.
    EXPECT_EQ(report["structureFileSize"], structure.size());
    EXPECT_EQ(report["messages"], Json::array());
    EXPECT_EQ(report["functions"][0], Json::parse(R"({"text": "A000{A(ВОД 001,ВОД 002)}",
        "program": ["ST1", "AND ВОД 001", "AND ВОД 002", "SAV A000"]})"));
    EXPECT_EQ(report["generated"], Json::parse(R"(["КРЛ-1 Ввод 1 Q1", "КРЛ-1 Секционный выключатель Q2",
        "КРЛ-2 Отходящая линия Q3"])"));
    // The fourth block; the three before it are the example's other blocks.
    const Json& relay = report["blocks"][3];
    EXPECT_EQ(relay["index"], 3);
    EXPECT_EQ(relay["name"], "КРЛ-1 Ввод 1 Q1");
    EXPECT_EQ(relay["type"], 5);
    EXPECT_EQ(relay["address"], 4);
    // One entry for each output: the function bound to it, or an empty string when the output is
    // unbound.
    EXPECT_EQ(relay["outputSources"], Json::parse(R"(["O001", ""])"));
}

namespace {

// CRC-32 (IEEE 802.3, reflected, as zlib computes it), bit by bit.
std::string Crc32Hex(const std::string& bytes)
{
    // Starts from all ones, folds each byte into the low bits and shifts eight times, XORing in
    // the reflected polynomial whenever the bit shifted out is 1, then inverts at the end. An
    // empty input therefore gives 00000000.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    // Eight hex digits and the terminator; %08X zero-pads to eight digits and writes them in upper
    // case.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", crc ^ 0xFFFFFFFFu);
    return text;
}

} // namespace

// The fingerprint of what a write sends, and each block's outputs with the
// trip terms its image computes; one line on standard output says what ran.
TEST_F(CliFixture, GenerateReportsTheFingerprintAndTheTripTerms)
{
    const fs::path dir = OutDir("fingerprint");
    const CliRun result = run({"generate", kTarvel, "--tarvel", "--out", dir.string()});
    ASSERT_EQ(result.code, 0) << result.err;
    // Recomputed from frames.bin on its own, so the report's fingerprint is checked against the
    // bytes actually written.
    const std::string fingerprint = Crc32Hex(ReadFileBytes(dir / "frames.bin"));
    const Json report = Json::parse(ReadFileBytes(dir / "report.json"));
    EXPECT_EQ(report["fingerprint"], fingerprint);
    // Standard output carries only this one line; the summary and the warnings go to standard
    // error.
    EXPECT_EQ(result.out, "Блоков с программами: 3; отпечаток " + fingerprint +
                              "; structure.bin, frames.bin и report.json записаны в папку «" + dir.string() + "».\n");
    // The summary and the warnings on standard error, as information and
    // warnings: the exit code stays 0.
    EXPECT_NE(result.err.find("Блоков с программами: 3 из 3 со связанными выходами.\n"), std::string::npos);
    EXPECT_NE(result.err.find("Отпечаток конфигурации: " + fingerprint + ".\n"), std::string::npos);
    EXPECT_NE(result.err.find(kTarvel + ": Предупреждение: выход не связан — блок «КРЛ-1 Ввод 1 Q1», адрес 004, "
                                        "выход 2: «Запрет АПВ Q1».\n"),
              std::string::npos)
        << result.err;

    // O001{O(A000,МТЗ 001)} with A000{A(ВОД 001,ВОД 002)}, read off the image.
    const Json& relay = report["blocks"][3]["outputs"];
    // The block has two outputs; only the first is bound to a function.
    ASSERT_EQ(relay.size(), 2u);
    // Trip terms are a list of alternatives, each a list of inputs that must all be set. O001 is
    // A000 or МТЗ 001, and A000 is ВОД 001 and ВОД 002, which gives [["МТЗ 001"], ["ВОД 001", "ВОД
    // 002"]].
    EXPECT_EQ(relay[0], Json::parse(R"({"text": "Откл Q1", "source": "O001",
        "tripTerms": [["МТЗ 001"], ["ВОД 001", "ВОД 002"]]})"));
    EXPECT_EQ(relay[1], Json::parse(R"({"text": "Запрет АПВ Q1", "source": "", "tripTerms": []})"));
    // A block with no outputs still has two, unbound, with the texts as described.
    EXPECT_EQ(report["blocks"][0]["outputs"], Json::parse(R"([{"text": "Нет", "source": "", "tripTerms": []},
        {"text": "Нет", "source": "", "tripTerms": []}])"));

    // Nothing to write: no fingerprint.
    const fs::path plain = OutDir("fingerprint_plain");
    // Without --tarvel the description has no programs, so generate still succeeds and the
    // fingerprint is an empty string.
    ASSERT_EQ(run({"generate", kSwitchboard, "--out", plain.string()}).code, 0);
    EXPECT_EQ(Json::parse(ReadFileBytes(plain / "report.json"))["fingerprint"], "");
}

TEST_F(CliFixture, ErrorMessagesGoToStandardErrorWithANonZeroExit)
{
    const std::string missingInput = MT_EXAMPLES "/no_such.txt";
    const fs::path out = OutDir("missing");
    const CliRun missing = run({"generate", missingInput, "--out", out.string()});
    EXPECT_EQ(missing.code, 1);
    // rfind at position 0 checks that standard error begins with the input's path followed by a
    // colon.
    EXPECT_EQ(missing.err.rfind(missingInput + ": ", 0), 0u) << missing.err;
    EXPECT_NE(missing.err.find("File does not exist"), std::string::npos);
    EXPECT_EQ(missing.out, "");
    // No folder for an input that could not be read.
    EXPECT_FALSE(fs::exists(out));

    // Without --out the command line does not parse: exit code 2 and the usage text, and no input
    // is read.
    const CliRun usage = run({"generate", kSwitchboard});
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("usage:"), std::string::npos);
}

TEST_F(CliFixture, HelpAndVersionAnswerOnStandardOutput)
{
    // Help asked for on its own, after a command, and after a command with its input: all three
    // print exactly the usage text on standard output and nothing on standard error.
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, {"generate", "--help"}, {"simulate", kTarvel, "--help"}}) {
        const CliRun result = run(help);
        EXPECT_EQ(result.code, 0) << help.back();
        EXPECT_EQ(result.out, CliUsage());
        EXPECT_EQ(result.err, "");
    }
    const CliRun version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "mini_tarvel-cli 1.00\n");
    // The usage text must list a form for every command and for the help and version options.
    for (const char* command : {"generate INPUT", "verify INPUT", "write INPUT", "save INPUT", "simulate INPUT",
                                "report INPUT", "--help | --version"})
        EXPECT_NE(CliUsage().find(std::string("mini_tarvel-cli ") + command), std::string::npos) << command;
}

// A command line that does not parse runs nothing: the reason and the usage
// on standard error, exit code 2.
TEST_F(CliFixture, CommandLinesThatDoNotParseGiveTheUsage)
{
    const fs::path out = OutDir("usage");
    // An empty line, an unknown command, a missing input, an unknown option, an option without a
    // value, an extra argument, a misplaced option and a second command after the first.
    const std::vector<std::vector<std::string>> cases = {
        {},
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
        // Joins the arguments only to label a failing case.
        for (const std::string& argument : arguments)
            line += argument + " ";
        const CliRun result = run(arguments);
        EXPECT_EQ(result.code, 2) << line;
        EXPECT_EQ(result.err.rfind("mini_tarvel-cli: ", 0), 0u) << line << result.err;
        EXPECT_NE(result.err.find("\n" + CliUsage()), std::string::npos) << line << result.err;
        // Several cases name a valid --out folder; its absence shows that parsing fails before
        // anything runs.
        EXPECT_FALSE(fs::exists(out)) << line;
    }
}

TEST_F(CliFixture, WriteSendsEveryFrameIntoTheControlBlock)
{
    // The port string is only passed on to the factory, which lends the simulated block whatever
    // the string is.
    const CliRun result = run({"write", kTarvel, "--tarvel", "--port", "/dev/pts/none"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(portAsked, std::optional<std::string>("/dev/pts/none"));
    EXPECT_NE(result.err.find("Запись завершена!"), std::string::npos);
    // The write must leave something in the block's structure memory and close the block
    // afterwards.
    EXPECT_FALSE(block.structureMemory().empty());
    EXPECT_FALSE(block.isOpen());
}

TEST_F(CliFixture, SkipQuestionIsAnsweredOnStandardInput)
{
    struct Case {
        const char* answer;
        bool skipped;
    };
    // "д" and "Y" accept the skip; "n" and an empty input, which reads end of input, refuse it.
    for (const Case& c : {Case{"д\n", true}, Case{"Y\n", true}, Case{"n\n", false}, Case{"", false}}) {
        // A fresh block for each case, so memory written by an earlier case cannot make this write
        // look complete.
        block = SimulatedControlBlock();
        // The first argument is the frame index, as the frame-50 case below shows, so the very
        // first frame fails.
        block.setFault(0, {SimulatedControlBlock::Fault::Kind::errorCode, 3, {}});
        const CliRun result = run({"write", kTarvel, "--tarvel"}, c.answer);
        EXPECT_NE(result.err.find("Ошибка! Ошибка связи! Пропустить блок?\nКЦУ не принял кадр: файл структуры.\n"
                                  "«Да» — не отправлять остальные кадры файла структуры ("),
                  std::string::npos)
            << result.err;
        // A skip is no success: only what the device holds is said.
        EXPECT_EQ(result.err.find("Запись завершена!"), std::string::npos) << c.answer;
        // After a skip, the tool reports a partial write and lists what the device now holds.
        // After a refusal, it says the write stopped and nothing was written.
        EXPECT_EQ(result.err.find("Запись выполнена не полностью: часть кадров пропущена.\nСейчас в устройстве:\n"
                                  "– файл конфигурации пропущен после отказа КЦУ, в устройстве прежний;\n"
                                  "– программы записаны полностью: «КРЛ-1 Ввод 1 Q1» (адрес 004)") != std::string::npos,
                  c.skipped)
            << result.err;
        EXPECT_EQ(result.err.find("Запись прервана.\nВ устройство ничего не записано: в нём прежняя конфигурация.") !=
                      std::string::npos,
                  !c.skipped)
            << result.err;
        // A failed frame yields exit code 1 whether or not it was skipped.
        EXPECT_EQ(result.code, 1); // a frame failed either way
    }
}

// What the headless tool prints when the control block is silent, the port
// is busy, or a block's frame goes unanswered.
TEST_F(CliFixture, WriteSaysWhatWentWrongAndWhatTheDeviceHolds)
{
    using Kind = SimulatedControlBlock::Fault::Kind;
    struct Case {
        const char* name;
        std::function<void(SimulatedControlBlock&)> arrange;
        std::vector<std::string> printed;
        std::vector<std::string> notPrinted;
    };
    // For each case: how the block is made to fail, the texts standard error must contain, and the
    // texts it must not contain.
    const std::vector<Case> cases = {
        {"silent",
         [](auto& b) {
             b.setFault(0, {Kind::silent, 0, {}});
         },
         {"Ошибка! Неверная контрольная сумма!\nКЦУ не ответил за 1 с: проверьте кабель и питание КЦУ\n",
          "Запись прервана.\nСейчас в устройстве:\n– файл конфигурации может быть записан частично: кадры "
          "отправлены, но подтверждены не все;\n"},
         {"смесь"}},
        {"busy",
         [](auto& b) { b.setOpenResult(BridgeStatus::busy); },
         {"Ошибка! Не удается открыть USB устройство\nЭта запись ничего не отправила в устройство.\nИмитатор КЦУ "
          "занят.\n"},
         {"прежняя конфигурация", "Запись не начата"}},
        {"unansweredBlockFrame",
         // Frame 50 is the first of block 004, after the 493 bytes of the structure file.
         [](auto& b) {
             // A corrupt checksum on the first frame of a block's program, after the structure
             // file was accepted in full.
             b.setFault(50, {Kind::corruptChecksum, 0, {}});
         },
         {"Ошибка! Неверная контрольная сумма!\n",
          "– программы могут быть записаны частично (кадры отправлены, но подтверждены не все): «КРЛ-1 Ввод 1 Q1» "
          "(адрес 004)"},
         {"КЦУ не ответил", "смесь"}},
    };
    // A fresh block for each case, so one case's fault settings do not carry over into the next.
    for (const Case& c : cases) {
        block = SimulatedControlBlock();
        c.arrange(block);
        const CliRun result = run({"write", kTarvel, "--tarvel"});
        EXPECT_EQ(result.code, 1) << c.name;
        for (const std::string& text : c.printed)
            EXPECT_NE(result.err.find(text), std::string::npos) << c.name << ": " << text << "\n" << result.err;
        for (const std::string& text : c.notPrinted)
            EXPECT_EQ(result.err.find(text), std::string::npos) << c.name << ": " << text << "\n" << result.err;
    }
}

TEST(CliDialogs, YesAnswers)
{
    // Blanks around the answer are allowed; only single letters count, so "yes" and "да" are
    // refused, as is an empty answer.
    for (const char* yes : {"y", "Y", "д", "Д", " y "})
        EXPECT_TRUE(IsYesAnswer(yes)) << yes;
    for (const char* no : {"", "n", "yes", "да", "N"})
        EXPECT_FALSE(IsYesAnswer(no)) << no;
}

TEST(GenerationReport, EscapesTextsAndKeepsItsKeysInOrder)
{
    // An empty project, so every list in the output is empty and only the messages carry text.
    const auto project = std::make_unique<Project>();
    EXPECT_EQ(GenerationReportJson(*project, {u"\"Q\"\\\n\x01", u"ВОД"}), "{\n"
                                                                          "  \"functions\": [],\n"
                                                                          "  \"outputs\": [],\n"
                                                                          "  \"blocks\": [],\n"
                                                                          "  \"generated\": [],\n"
                                                                          "  \"structureFileSize\": 0,\n"
                                                                          "  \"messages\": [\n"
                                                                          "    \"\\\"Q\\\"\\\\\\n\\u0001\",\n"
                                                                          "    \"ВОД\"\n"
                                                                          "  ],\n"
                                                                          "  \"fingerprint\": \"\"\n"
                                                                          "}\n");
}

TEST_F(CliFixture, VerifyFindsNoMismatchInTheExamples)
{
    const CliRun tarvel = run({"verify", kTarvel, "--tarvel"});
    EXPECT_EQ(tarvel.code, 0) << tarvel.err;
    // A successful verify prints nothing on standard output.
    EXPECT_EQ(tarvel.out, "");
    const CliRun structureOnly = run({"verify", kSwitchboard});
    EXPECT_EQ(structureOnly.code, 0) << structureOnly.err;
}

TEST_F(CliFixture, ProjectFileInputGivesTheSameResultAsItsImport)
{
    const fs::path fromImport = OutDir("from_import");
    // The Tarvel import through the tool gives the reference outputs.
    ASSERT_EQ(run({"generate", kTarvel, "--tarvel", "--out", fromImport.string()}).code, 0);

    Project project;
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(project, kTarvel, dialogs));
    const fs::path folder = OutDir("project_file");
    // The same import, saved as a project with the library, is then given to generate as a .uul
    // file, and all three outputs must match byte for byte.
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
    // The import's result is not checked; the project is saved as it stands, and the tool meets
    // the duplicate number when it reads it.
    ImportTarvelFile(project, MT_FIXTURES "/shared_number/sn.txt", dialogs);
    const fs::path folder = OutDir("shared_number");
    SaveProjectFiles(project, folder, u"sn");
    const std::string uul = (folder / "sn.uul").string();

    const fs::path out = OutDir("shared_number_out");
    const CliRun generate = run({"generate", uul, "--out", out.string()});
    EXPECT_NE(generate.code, 0);
    EXPECT_NE(generate.err.find("U002: номер УРОВ1 уже занят функцией U001"), std::string::npos) << generate.err;
    // Nothing that could be written to the device may appear for a project that fails.
    EXPECT_FALSE(fs::exists(out / "frames.bin"));
    const CliRun verify = run({"verify", uul});
    EXPECT_NE(verify.code, 0);
}

// A Tarvel project whose logic file has a line the rules refuse is read to
// its end: report.json in a new folder holds the run's messages, and nothing
// that could be written goes beside it. An input that cannot be read makes no folder.
TEST_F(CliFixture, GenerateOfAnInputWithRefusedFunctionsWritesTheReport)
{
    const fs::path out = OutDir("refused_functions");
    const CliRun generate = run({"generate", MT_FIXTURES "/shared_number/sn.txt", "--tarvel", "--out", out.string()});
    EXPECT_EQ(generate.code, 1);
    // The report must exist even though the exit code is 1; its messages carry the reason.
    ASSERT_TRUE(fs::exists(out / "report.json")) << generate.err;
    EXPECT_FALSE(fs::exists(out / "structure.bin"));
    EXPECT_FALSE(fs::exists(out / "frames.bin"));
    const Json report = Json::parse(ReadFileBytes(out / "report.json"));
    bool named = false;
    for (const Json& message : report["messages"])
        named = named || message.get<std::string>().find("U002") != std::string::npos;
    EXPECT_TRUE(named) << report["messages"].dump();
    // The functions the logic file describes are still listed, together with the refusal.
    EXPECT_FALSE(report["functions"].empty());
    EXPECT_EQ(report["fingerprint"], "");

    const fs::path none = OutDir("unreadable_input");
    // The input cannot be read, so not even the folder for the report is created.
    EXPECT_EQ(run({"generate", MT_FIXTURES "/no_such_file.txt", "--tarvel", "--out", none.string()}).code, 1);
    EXPECT_FALSE(fs::exists(none));
}

namespace {

Project ReadProject(const fs::path& uul)
{
    RecordingDialogs dialogs;
    // A failed read is recorded by the EXPECT, and an empty project is returned, so the caller's
    // comparison still runs and shows what differs.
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
        // The target is board.uul in the work folder, yet the project lands in
        // work/board/board.uul, a subfolder named after the file; standard output prints the path
        // actually written.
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
        // Saving the project onto itself must leave every file of its folder byte for byte as it
        // was.
        EXPECT_EQ(run({"save", uul, "--to", uul}).code, 0);
        EXPECT_EQ(SnapshotOf(work / "board"), saved) << c.name;
    }
}

TEST_F(CliFixture, SaveOverAnotherProjectReplacesItWhole)
{
    const fs::path work = OutDir("save_over");
    ASSERT_EQ(run({"save", kTarvel, "--tarvel", "--to", (work / "p.uul").string()}).code, 0);
    const fs::path uul = work / "p" / "p.uul";
    // The Tarvel save writes part files; the diagram save that follows replaces the project.
    ASSERT_TRUE(fs::exists(work / "p" / "p_part5.ob3"));
    WriteFileBytes(work / "p" / "notes.txt", "не проекта\r\n");

    // Saved onto the existing .uul, which is the project just written.
    const CliRun result = run({"save", kSwitchboard, "--to", uul.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    Project imported;
    RecordingDialogs dialogs;
    ImportDiagramFile(imported, kSwitchboard, dialogs);
    EXPECT_EQ(ProjectDifference(ReadProject(uul), imported), "");
    // A part file name the new project has no use for is absent afterwards.
    EXPECT_FALSE(fs::exists(work / "p" / "p_part0.ob3"));
    // A file that belongs to no project stays where it was.
    EXPECT_TRUE(fs::exists(work / "p" / "notes.txt"));
}

TEST_F(CliFixture, SaveAfterAnErrorWritesNothing)
{
    const fs::path work = OutDir("save_refused");
    const fs::path binary = work / "binary.txt";
    fs::create_directories(work);
    // Ten bytes including a NUL; the constructor that takes a length keeps the embedded zero,
    // which the C-string constructor would cut off.
    WriteFileBytes(binary, std::string("\xCA\xD1\xC4-1\r\n\0\r\n", 10));
    for (const std::string& input : {std::string(MT_EXAMPLES "/no_such.txt"), binary.string()}) {
        const CliRun result = run({"save", input, "--to", (work / "p.uul").string()});
        EXPECT_EQ(result.code, 1) << input;
        EXPECT_NE(result.err.find("Проект не сохранён: «" + input + "» прочитан с ошибками."), std::string::npos)
            << result.err;
        // A read with errors saves nothing, not even the subfolder.
        EXPECT_FALSE(fs::exists(work / "p")) << input;
    }
    // Run again to check that the message names the line and position at which the file stops
    // being text.
    EXPECT_NE(run({"save", binary.string(), "--to", (work / "p.uul").string()})
                  .err.find("Файл «" + binary.string() + "» не является текстовым: в строке 2, позиция 1"),
              std::string::npos);
    // A missing --to, a --to that does not end in .uul, and --to given to generate are all usage
    // errors.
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
    // The diagram project is saved first at the path that the interrupted save will then
    // overwrite.
    SaveProjectFiles(diagram, project, u"p");
    const fs::path expected = OutDir("read_only_expected");
    SaveProjectFiles(tarvel, expected, u"p");
    const fs::path expectedOut = OutDir("read_only_expected_out");
    // Generate the reference outputs from an intact copy of the Tarvel project.
    ASSERT_EQ(run({"generate", (expected / "p.uul").string(), "--out", expectedOut.string()}).code, 0);

    // The tarvel project saved over the diagram one, cut once its journal is in place.
    FaultyFolder cut;
    cut.failAt = 20; // a few files moved into place, the rest in their temporaries
    // The save throws partway, leaving the folder with a journal, some files in place and others
    // still in their temporaries.
    EXPECT_THROW(SaveProjectFiles(tarvel, project, u"p", cut), std::runtime_error);
    // An extra file named like a nested temporary, which reading must also leave untouched.
    WriteFileBytes(project / "p.lb1.saving.saving", "");
    const FolderSnapshot before = SnapshotOf(project);
    // The journal must be present, or the folder would not show an interrupted save.
    ASSERT_TRUE(before.contains("p.uul.journal"));

    const std::string uul = (project / "p.uul").string();
    const fs::path out = work / "out";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"generate", uul, "--out", out.string()}, {"verify", uul}, {"write", uul}}) {
        const CliRun result = run(command);
        EXPECT_EQ(result.code, 0) << command[0] << ": " << result.err;
        // Each command must report the interrupted save, read the project in its saved form, and
        // exit 0.
        EXPECT_NE(result.err.find("было прервано, когда все его файлы уже были записаны целиком: проект прочитан в "
                                  "сохранённом виде. Файлы в папке не изменены."),
                  std::string::npos)
            << result.err;
        // A write adds its record to the project's history of writes, and nothing else.
        FolderSnapshot after = SnapshotOf(project);
        if (command[0] == "write") {
            // erase returns 1 only if the write's history file existed, so this checks that
            // exactly that file was added.
            EXPECT_EQ(after.erase("p.writes.jsonl"), 1u);
        }
        // Apart from the history file, every file of the folder, temporaries and journal included,
        // is unchanged.
        EXPECT_EQ(after, before) << command[0];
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
    // The same --out folder, now with an input that cannot be read.
    const CliRun result = run({"generate", missing, "--out", out.string()});
    EXPECT_EQ(result.code, 1);
    // A failed generate removes the results of the earlier success rather than leaving them beside
    // the new report.
    EXPECT_FALSE(fs::exists(out / "structure.bin"));
    EXPECT_FALSE(fs::exists(out / "frames.bin"));
    // The report is rewritten with exactly one message for the missing input.
    EXPECT_EQ(Json::parse(ReadFileBytes(out / "report.json"))["messages"],
              Json::array({"File does not exist\nФайл «" + missing + "»"}));
}

TEST_F(CliFixture, SimulateRunsTheImagesForTheInputsSet)
{
    const CliRun none = run({"simulate", kTarvel, "--tarvel"});
    ASSERT_EQ(none.code, 0) << none.err;
    const Json quiet = Json::parse(none.out);
    // Four outputs across the blocks, and with no input set every value is 0.
    ASSERT_EQ(quiet["outputs"].size(), 4u);
    EXPECT_EQ(quiet["outputs"][0], Json::parse(R"({"block": "КРЛ-1 Ввод 1 Q1", "address": 4, "output": 1,
        "text": "Откл Q1", "source": "O001", "value": 0})"));
    for (const Json& output : quiet["outputs"])
        EXPECT_EQ(output["value"], 0);

    // O001 = A000 + МТЗ 001, A000 = ВОД 001 · ВОД 002; a later setting wins.
    const CliRun both =
        run({"simulate", kTarvel, "--tarvel", "--set", "ВОД 001=1", "--set", "ВОД 002=0", "--set", "ВОД 002=1"});
    // ВОД 002 is set to 0 and then 1, and the later setting wins. A000 = 1·1 = 1 and O001 = A000 +
    // МТЗ 001 = 1 + 0 = 1.
    ASSERT_EQ(both.code, 0) << both.err;
    const Json lit = Json::parse(both.out);
    EXPECT_EQ(lit["outputs"][0]["value"], 1);
    EXPECT_EQ(lit["functions"]["A000"], 1);
    EXPECT_EQ(lit["functions"]["O001"], 1);
    const CliRun one = run({"simulate", kTarvel, "--tarvel", "--set", "ВОД 001=1"});
    // With only ВОД 001 set, A000 = 1·0 = 0 and O001 = 0 + 0 = 0, so the output stays off.
    EXPECT_EQ(Json::parse(one.out)["outputs"][0]["value"], 0);
    EXPECT_EQ(Json::parse(one.out)["functions"]["A000"], 0);
}

TEST_F(CliFixture, SimulateRefusesUnknownNamesAndUncleanGenerations)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    Project project;
    RecordingDialogs dialogs;
    ImportTarvelFile(project, MT_FIXTURES "/shared_number/sn.txt", dialogs);
    const fs::path folder = OutDir("simulate_shared_number");
    SaveProjectFiles(project, folder, u"sn");
    // An unknown input, a value other than 0 or 1, and a project whose functions fail generation;
    // each exits with code 1 and prints nothing on standard output.
    for (const Case& c : {
             Case{{"simulate", kTarvel, "--tarvel", "--set", "ВОД 009=1"}, "Ошибка! Вход «ВОД 009» не найден"},
             Case{{"simulate", kTarvel, "--tarvel", "--set", "ВОД 001=2"},
                  "Ошибка! Значение входа задаётся как ИМЯ=0 или ИМЯ=1, а не «ВОД 001=2»."},
             Case{{"simulate", (folder / "sn.uul").string()}, "U002: номер УРОВ1 уже занят функцией U001"},
         }) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.code, 1) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

namespace {

// The text of a PDF file as poppler reads it, pages separated by form feeds,
// every other run of blanks and line ends one blank (a cell's text wraps).
std::string PdfText(const fs::path& pdf)
{
    // The text file is written beside the PDF; if the command fails, a marker string is returned,
    // so every later find fails and prints it.
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'";
    if (std::system(command.c_str()) != 0)
        return "(pdftotext failed)";
    std::string words;
    // Each run of blanks becomes one space, with none at the start or right after a form feed,
    // which is kept. For example, "a \n\n b\f\n c" gives "a b\fc".
    for (const char c : ReadFileBytes(text)) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank)
            words.push_back(c);
        else if (!words.empty() && words.back() != ' ' && words.back() != '\f')
            words.push_back(' ');
    }
    return words;
}

std::vector<std::string> Pages(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each form feed ends a page; any text after the last form feed is not returned.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

} // namespace

TEST_F(CliFixture, ReportPrintsTheConfigurationAsSearchableText)
{
    const fs::path dir = OutDir("report");
    // The folder must exist before report writes into it.
    fs::create_directories(dir);
    const fs::path pdf = dir / "ps12.pdf";
    const CliRun result = run({"report", kTarvel, "--tarvel", "--out", pdf.string()});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, pdf.string() + "\n");
    // Generating into the same folder yields the fingerprint to look for in the PDF.
    ASSERT_EQ(run({"generate", kTarvel, "--tarvel", "--out", dir.string()}).code, 0);
    const std::string fingerprint = Json::parse(ReadFileBytes(dir / "report.json"))["fingerprint"];

    const std::string text = PdfText(pdf);
    for (const std::string& expected : std::vector<std::string>{
             "Конфигурация УДЗ", "mini_Tarvel 1.00", "Отпечаток конфигурации", fingerprint, "КСД-1 Ячейка 1 Ввод 1",
             "КСД-1 Ячейка 2 Секционный выключатель", "КСД-2 Ячейка 3 Отходящая линия", "КРЛ-1 Ввод 1 Q1",
             "КРЛ-1 Секционный выключатель Q2", "КРЛ-2 Отходящая линия Q3", "КЦУ Центральный блок управления",
             "A000{A(ВОД 001,ВОД 002)}", "Термы срабатывания", "Проверил", "Утвердил", "ps12.txt"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The fingerprint on every page.
    for (const std::string& page : Pages(text))
        EXPECT_NE(page.find("отпечаток " + fingerprint), std::string::npos) << page;

    // No clean generation, no report.
    Project project;
    RecordingDialogs dialogs;
    ImportTarvelFile(project, MT_FIXTURES "/shared_number/sn.txt", dialogs);
    SaveProjectFiles(project, dir / "sn", u"sn");
    const fs::path refused = dir / "sn.pdf";
    // The project has a duplicate number, so report must fail and create no PDF.
    EXPECT_EQ(run({"report", (dir / "sn" / "sn.uul").string(), "--out", refused.string()}).code, 1);
    EXPECT_FALSE(fs::exists(refused));
}

// A long structure flows over pages, the structure table's head on each of them.
TEST_F(CliFixture, ReportOfALongProjectRepeatsTheTableHeads)
{
    const fs::path dir = OutDir("report_long");
    fs::create_directories(dir);
    std::vector<Text> lines;
    // A hundred blocks of five lines each, five hundred lines in all, enough to push the structure
    // table over several pages.
    for (int i = 1; i <= 100; ++i) {
        const Text n = Decimal(i);
        lines.push_back(u"КСД-1 Ячейка " + n + u" секция " + n);
        lines.push_back(u"ВОД " + n + u" отсек выключателя");
        lines.push_back(u"МТЗ " + n + u" ввод");
        lines.push_back(u"Нет");
        lines.push_back(u"Нет");
    }
    const fs::path description = dir / "structure.txt";
    // The description is written in the single-byte encoding the reader expects.
    WriteFileBytes(description, EncodeCp1251Lines(lines));
    const fs::path pdf = dir / "long.pdf";
    ASSERT_EQ(run({"report", description.string(), "--out", pdf.string()}).code, 0);
    const std::vector<std::string> pages = Pages(PdfText(pdf));
    ASSERT_GE(pages.size(), 3u);
    // Every page the structure table reaches, up to the signals' heading.
    std::size_t structurePages = 0;
    for (const std::string& page : pages) {
        const std::size_t signalsHeading = page.find("Сигналы");
        // Stop at a page where the signals heading comes before any block row: the table ended on
        // an earlier page. find returning npos for a page with no rows also makes the comparison
        // true.
        if (signalsHeading != std::string::npos && signalsHeading < page.find("КСД-1 Ячейка"))
            break;
        ++structurePages;
        EXPECT_NE(page.find("Адрес"), std::string::npos) << page;
        EXPECT_NE(page.find("Выходы"), std::string::npos) << page;
        // A page holding both the end of the table and the signals heading counts once, and the
        // walk stops there.
        if (signalsHeading != std::string::npos)
            break;
    }
    EXPECT_GE(structurePages, 2u);
    // The hundredth block must appear too, so no rows are lost where pages break.
    EXPECT_NE(PdfText(pdf).find("КСД-1 Ячейка 100 секция 100"), std::string::npos);
}
