// Whatever the folder or the command line holds, a command ends with a
// message naming the file and a non-zero exit, having written nothing it was
// not asked to write: outputs over inputs, named pipes and folders where
// files belong, outputs that cannot be written, bad command lines.
#include "cli/run_cli.h"
#include "support/folder_snapshot.h"
#include "support/lent_bridge.h"
#include "support/ordinary_user.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Captures one RunCli call: the exit code it returned and everything it wrote to standard output
// and standard error, so a test can check the code and the message together.
struct CliResult {
    int code = 0;
    std::string out;
    std::string err;
};

// Gives each test its own scratch folder, named after the test and filled with copies of the
// examples and the pump fixture. Tests may then replace files there with pipes, folders or links
// without touching the shared originals.
struct CliFiles : testing::Test {
    // The simulated control block that every bridge handed to RunCli lends out; it lives as long
    // as the test, so its state carries over between runs within one test.
    SimulatedControlBlock block;
    fs::path work;

    // A hang guard, not a timing assertion: a command that blocks on a named
    // pipe ends the test program instead of hanging it.
    void SetUp() override
    {
        // Six hundred seconds; TearDown cancels it with alarm(0), so a test that ends normally
        // leaves no pending alarm behind for the next one.
        alarm(600);
        work = fs::path(testing::TempDir()) /
               ("mini_tarvel_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing first means files left by an earlier run of the same test cannot leak into this
        // one and change what a snapshot compares.
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(MT_EXAMPLES "/tarvel", work / "tarvel");
        fs::copy(MT_EXAMPLES "/switchboard.txt", work / "switchboard.txt");
        fs::copy(MT_FIXTURES "/pump", work / "pump");
    }
    void TearDown() override { alarm(0); }

    // Runs one command line with an empty standard input, so any question the tool asks reads end
    // of input. The bridge factory ignores the port it is given and always lends the fixture's
    // block.
    CliResult run(const std::vector<std::string>& arguments)
    {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCli(arguments, in, out, err, [this](const std::optional<std::string>&) {
            return std::make_unique<LentBridge>(block);
        });
        return {code, out.str(), err.str()};
    }
    // Absolute path of name inside the work folder; expected messages are built from these same
    // strings, so inputs must be named through at() for the comparison to match.
    std::string at(const std::string& name) const { return (work / name).string(); }
};

// Every file under the folder with its bytes.
FolderSnapshot TreeSnapshot(const fs::path& folder)
{
    // Keys are full path strings, so a file added, removed or changed anywhere below shows as a
    // difference; only entries that resolve to regular files are recorded, not folders or pipes.
    FolderSnapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadFileBytes(entry.path());
    return files;
}

bool Says(const CliResult& run, const std::string& text)
{
    // A substring search over standard error only; standard output plays no part in what a message
    // check accepts.
    return run.err.find(text) != std::string::npos;
}

TEST_F(CliFiles, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten)
{
    // g/report.json becomes an input here, so that generate writing its report into g would land
    // on that input.
    fs::create_directories(work / "g");
    fs::copy(work / "switchboard.txt", work / "g" / "report.json");
    // Gives the same file a second name, and a symbolic link points at a Tarvel companion file.
    // The refusal must therefore come from comparing files, not path strings.
    fs::create_hard_link(work / "switchboard.txt", work / "link.pdf");
    fs::create_symlink(work / "tarvel" / "ps12.vyh", work / "vyh.pdf");
    struct Case {
        std::vector<std::string> arguments;
        // The output as the message spells it, which need not be the argument given: for generate
        // it is the report file inside the --out folder.
        std::string output; // as named in the message
        std::string input;
    };
    // Each case pairs an output with the input it would overwrite. Input spellings are kept as
    // given, even with "tarvel/../" in them. The overwritten input may be a companion read because
    // of --tarvel, such as ps12.vyh or ps12.lgk. It may also be a member of the pump project found
    // from pump.uul, such as pump.lb5 or pump_part1.ob3.
    const std::vector<Case> cases = {
        {{"report", at("switchboard.txt"), "--out", at("switchboard.txt")},
         at("switchboard.txt"),
         at("switchboard.txt")},
        {{"report", at("tarvel/../switchboard.txt"), "--out", at("switchboard.txt")},
         at("switchboard.txt"),
         at("tarvel/../switchboard.txt")},
        {{"report", at("switchboard.txt"), "--out", at("link.pdf")}, at("link.pdf"), at("switchboard.txt")},
        {{"report", at("tarvel/ps12.txt"), "--tarvel", "--out", at("vyh.pdf")}, at("vyh.pdf"), at("tarvel/ps12.vyh")},
        {{"write", at("switchboard.txt"), "--log", at("switchboard.txt")},
         at("switchboard.txt"),
         at("switchboard.txt")},
        {{"write", at("tarvel/ps12.txt"), "--tarvel", "--log", at("tarvel/ps12.lgk")},
         at("tarvel/ps12.lgk"),
         at("tarvel/ps12.lgk")},
        {{"generate", at("g/report.json"), "--out", at("g")}, at("g/report.json"), at("g/report.json")},
        {{"report", at("pump/pump.uul"), "--out", at("pump/pump.lb5")}, at("pump/pump.lb5"), at("pump/pump.lb5")},
        {{"write", at("pump/pump.uul"), "--log", at("pump/pump_part1.ob3")},
         at("pump/pump_part1.ob3"),
         at("pump/pump_part1.ob3")},
        // A description whose name is a project file's: the save would replace it.
        {{"save", at("pump/pump.lb1"), "--to", at("pump/pump.uul")}, at("pump/pump.lb1"), at("pump/pump.lb1")},
    };
    for (const Case& c : cases) {
        // Taken before each run, so the comparison after it checks that nothing at all was
        // written.
        const FolderSnapshot before = TreeSnapshot(work);
        const CliResult result = run(c.arguments);
        // The command and the output are streamed into the failure text, so a failing case can be
        // told apart from the others.
        EXPECT_EQ(result.code, 1) << c.arguments[0] << " " << c.output;
        EXPECT_TRUE(Says(result, "Ошибка! Файл вывода «" + c.output + "» — это входной файл «" + c.input +
                                     "»: команда не записывает поверх своих входных файлов. Ничего не записано."))
            << result.err;
        EXPECT_EQ(TreeSnapshot(work), before);
    }
    // A project saved onto itself is no output over an input: it is read whole first.
    EXPECT_EQ(run({"save", at("pump/pump.uul"), "--to", at("pump/pump.uul")}).code, 0);
}

// A named pipe in every place a file is read or written: refused at once,
// by name, never waited on.
TEST_F(CliFiles, NamedPipesAreRefusedByNameWherever)
{
    struct Case {
        // Relative to the work folder; the file there is removed and replaced with a pipe only for
        // this case.
        std::string pipe; // replaced by a named pipe
        std::vector<std::string> arguments;
    };
    const std::string pump = at("pump/pump.uul");
    // The pipes stand in every role a file plays: an input named directly, a companion read
    // because of --tarvel, a member or journal of the pump project read through pump.uul, a save
    // target and its journal, and the outputs of report, write and generate.
    const std::vector<Case> cases = {
        {"switchboard.txt", {"verify", at("switchboard.txt")}},
        {"tarvel/ps12.txt", {"verify", at("tarvel/ps12.txt"), "--tarvel"}},
        {"tarvel/ps12.vyh", {"verify", at("tarvel/ps12.txt"), "--tarvel"}},
        {"tarvel/ps12.lgk", {"verify", at("tarvel/ps12.txt"), "--tarvel"}},
        {"pump/pump.uul", {"verify", pump}},
        {"pump/pump.tv1", {"verify", pump}},
        {"pump/pump.lb1", {"verify", pump}},
        {"pump/pump.lb4", {"verify", pump}},
        {"pump/pump_part1.ob3", {"verify", pump}},
        {"pump/pump.uul.journal", {"verify", pump}},
        {"pump/pump.uul", {"save", at("switchboard.txt"), "--to", pump}},
        {"pump/pump.uul.journal", {"save", at("switchboard.txt"), "--to", pump}},
        {"out.pdf", {"report", at("switchboard.txt"), "--out", at("out.pdf")}},
        {"out.jsonl", {"write", at("switchboard.txt"), "--log", at("out.jsonl")}},
        {"g/report.json", {"generate", at("switchboard.txt"), "--out", at("g")}},
    };
    // The folder must exist before g/report.json can be made a pipe inside it.
    fs::create_directories(work / "g");
    for (const Case& c : cases) {
        const fs::path pipe = work / c.pipe;
        // mkfifo fails on a path that already exists, so the copied file is removed first; the
        // ASSERT then stops the test rather than running the command against an ordinary file.
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0) << pipe;
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.code, 1) << c.pipe << " " << c.arguments[0];
        // The message must name the pipe by the exact path built here and say what kind of file it
        // is.
        EXPECT_TRUE(Says(result, "«" + pipe.string() + "»") && Says(result, "это именованный канал (FIFO)"))
            << c.pipe << ": " << result.err;
        // A refusal worded as the file being too large would mean the pipe was treated as a file
        // of some size rather than recognised by its type.
        EXPECT_FALSE(Says(result, "слишком велик")) << result.err;
        // Restoring the original keeps cases independent, because several cases read the same
        // project and companions. Journal and output names were absent from the copies, so
        // removing the pipe alone restores them.
        fs::remove(pipe);
        if (c.pipe.starts_with("pump/") && !c.pipe.ends_with(".journal"))
            fs::copy(MT_FIXTURES "/" + c.pipe, pipe);
        else if (c.pipe.starts_with("tarvel/") || c.pipe == "switchboard.txt")
            fs::copy(fs::path(MT_EXAMPLES) / c.pipe, pipe);
    }
}

TEST_F(CliFiles, AFolderGivenAsAFileSaysItIsAFolder)
{
    // Folders carrying the names of a structure description and a project file, to check that the
    // check looks at the file's type and not its name.
    fs::create_directories(work / "board.txt");
    fs::create_directories(work / "plan.uul");
    for (const std::string& input : {at("board.txt"), at("plan.uul")}) {
        const CliResult result = run({"verify", input});
        EXPECT_EQ(result.code, 1);
        EXPECT_TRUE(Says(result, "«" + input + "» не прочитан: это папка, а не обычный файл")) << result.err;
    }
    // The same refusal, this time for a folder given where report must write a file.
    const CliResult report = run({"report", at("switchboard.txt"), "--out", at("board.txt")});
    EXPECT_EQ(report.code, 1);
    EXPECT_TRUE(Says(report, "Ошибка! Отчёт не записан: «" + at("board.txt") + "»: это папка, а не обычный файл"))
        << report.err;
}

// Outputs that cannot be written: which file and why, in Russian; nothing
// left behind, not even a temporary.
TEST_F(CliFiles, OutputsThatCannotBeWrittenSayWhichAndWhy)
{
    fs::create_directories(work / "locked");
    // Read and execute only, so files can be listed and opened inside but none created.
    fs::permissions(work / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Declared outside the block so the result outlives the scope that holds the ordinary user.
    CliResult readOnly;
    {
        const OrdinaryUserScope user; // root writes anywhere
        readOnly = run({"report", at("switchboard.txt"), "--out", at("locked/r.pdf")});
    }
    EXPECT_EQ(readOnly.code, 1);
    EXPECT_TRUE(Says(readOnly, "Ошибка! Отчёт не записан: «" + at("locked/r.pdf") + "»: нет прав доступа"))
        << readOnly.err;

    // The folder "none" does not exist, and report is expected to refuse rather than create the
    // missing parent folder.
    const CliResult missing = run({"report", at("switchboard.txt"), "--out", at("none/r.pdf")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(Says(missing, "Ошибка! Отчёт не записан: «" + at("none/r.pdf") + "»: такого файла или папки нет"))
        << missing.err;

    // A character device in place of a regular file output.
    const CliResult device = run({"report", at("switchboard.txt"), "--out", "/dev/full"});
    EXPECT_EQ(device.code, 1);
    EXPECT_TRUE(Says(device, "Ошибка! Отчёт не записан: «/dev/full»: это символьное устройство, а не обычный файл"))
        << device.err;
    struct stat status {};
    // Confirms that /dev/full really is a character device on this machine, so a failure points at
    // the tool and not at the test's assumption.
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    // The log of write meets the same refusal as the output of report.
    const CliResult log = run({"write", at("switchboard.txt"), "--log", "/dev/full"});
    EXPECT_EQ(log.code, 1);
    EXPECT_TRUE(Says(log, "Ошибка! Журнал обмена не создан: «/dev/full»: это символьное устройство")) << log.err;

    // A report that is written leaves only itself.
    const CliResult written = run({"report", at("switchboard.txt"), "--out", at("r.pdf")});
    // Needed so that the scan below looks at the folder after a write that actually succeeded.
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_GT(fs::file_size(work / "r.pdf"), 0u);
    // Only the top level of the work folder is scanned; a name ending in .writing or .probe would
    // be a temporary the write left behind.
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_FALSE(entry.path().string().ends_with(".writing") || entry.path().string().ends_with(".probe"))
            << entry.path();
}

TEST_F(CliFiles, InputsThatAreNoStructureDescriptionAreRefusedAsSuch)
{
    // Zero bytes: the description has no blocks at all, and the tool must say that, not report an
    // unreadable file.
    WriteFileBytes(work / "empty.txt", "");
    const CliResult empty = run({"verify", at("empty.txt")});
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(Says(empty, "Ошибка! Файл «" + at("empty.txt") + "» пуст: в описании структуры нет ни одного блока."))
        << empty.err;

    // One line of three million characters ending in CRLF. The count in the message, 3000000,
    // leaves out the line end.
    WriteFileBytes(work / "long.txt", std::string(3'000'000, 'x') + "\r\n");
    const CliResult longLine = run({"generate", at("long.txt"), "--out", at("out")});
    EXPECT_EQ(longLine.code, 1);
    EXPECT_TRUE(Says(longLine, "Файл «" + at("long.txt") +
                                   "», строка 1: в ней 3000000 символов, слишком много для строки описания структуры"))
        << longLine.err;
    // Text from an internal indexing failure must not reach the user in place of the message about
    // the line.
    EXPECT_FALSE(Says(longLine, "List index")) << longLine.err;
    // A refused input creates no output folder.
    EXPECT_FALSE(fs::exists(work / "out"));
}

// CLI11's reasons in Russian, naming the option.
TEST_F(CliFiles, CommandLineErrorsSayInRussianWhichOption)
{
    const std::string board = at("switchboard.txt");
    // Each case expects exit code 2 and a reason that names the command, argument or option at
    // fault.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "не задана команда (generate, verify, write, save, simulate или report)"},
        {{"frobnicate", board}, "неизвестная команда «frobnicate»"},
        {{"verify"}, "не задан обязательный аргумент INPUT"},
        {{"generate", board}, "не задан обязательный параметр «--out»"},
        {{"generate", board, "--out"}, "параметру «--out» не задано значение"},
        {{"verify", board, "--bogus"}, "не ожидался аргумент «--bogus»"},
        {{"verify", board, "--tarvel=1"}, "параметр «--tarvel» не принимает значения"},
        {{"save", board, "--to", at("x.txt")},
         "недопустимое значение параметра «--to»: имя файла проекта должно оканчиваться на .uul"},
    };
    for (const auto& [arguments, says] : cases) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.code, 2);
        // Only the first line of standard error is compared; the usage text that may follow it is
        // ignored. If there is no newline, find returns npos and substr keeps the whole text.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "mini_tarvel-cli: " + says) << result.err;
    }
}

} // namespace
