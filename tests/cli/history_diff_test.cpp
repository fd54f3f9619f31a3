// "diff" over pairs of versions, and the history of writes: writes by the
// tool in child processes into the simulated control block on a
// pseudo-terminal (complete, stopped, failed), read back by "history".
#include "cli/run_cli.h"
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/bridge_choice.h"
#include "link/fingerprint.h"
#include "link/write_log_folder.h"
#include "model/messages.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "review/write_history.h"
#include "support/pty_control_block.h"
#include "support/scratch_state.h"
#include "support/spawn_cli.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

struct CliResult {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs RunCli in this process with an empty standard input and captures both output streams. The
// bridge factory passes the optional port straight to MakeBridge, so a command that needs a device
// gets whatever MakeBridge builds for that port.
CliResult RunInProcess(const std::vector<std::string>& arguments)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int code =
        RunCli(arguments, in, out, err, [](const std::optional<std::string>& port) { return MakeBridge(port); });
    return {code, out.str(), err.str()};
}

// Parses each line as its own JSON document. An empty or damaged line makes Json::parse throw and
// fails the test, so this is used only on standard output; damaged history lines are reported on
// standard error instead.
std::vector<Json> JsonLines(const std::string& text)
{
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// Calls UseScratchState before anything else, then returns an empty folder named after the
// argument. The folder is removed first, so files left by an earlier run never count.
fs::path Scratch(const std::string& name)
{
    UseScratchState();
    const fs::path folder = fs::path(testing::TempDir()) / ("mini_tarvel_history_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// One variant folder under changes, the exit code diff must give for it, and the sorted texts of
// outputs whose behaviour is not "same".
struct DiffCase {
    const char* variant;
    int code;
    std::vector<std::string> notSame; // output texts
};

} // namespace

TEST(Diff, ExitCodeAndJsonOverPairsOfVersions)
{
    for (const DiffCase& c :
         {DiffCase{"readdressed", 0, {}}, DiffCase{"changed_function", 1, {"Откл Q3"}},
          DiffCase{"moved_binding", 1, {"Запрет АПВ Q1", "Откл Q3"}}, DiffCase{"added_block", 1, {"Откл Q4"}}}) {
        const std::string after = std::string(MT_FIXTURES "/changes/") + c.variant + "/ps12.txt";
        const CliResult run = RunInProcess({"diff", kTarvel, after, "--tarvel"});
        EXPECT_EQ(run.code, c.code) << c.variant << run.err;
        // ordered_json keeps the keys in the order the tool wrote them. This lets the keys check
        // below test the order of the sections, which plain json, sorting its keys, would hide.
        const auto json = nlohmann::ordered_json::parse(run.out);
        std::vector<std::string> keys;
        for (const auto& [key, value] : json.items())
            keys.push_back(key);
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"old", "new", "blocks", "functions", "bindings", "outputs", "retest"}));
        EXPECT_EQ(json["old"]["input"], kTarvel);
        EXPECT_EQ(json["new"]["input"], after);
        EXPECT_EQ(json["old"]["fingerprint"].get<std::string>().size(), 8u);
        // The fingerprints differ even for "readdressed", where every output behaves the same.
        EXPECT_NE(json["old"]["fingerprint"], json["new"]["fingerprint"]);
        std::vector<std::string> notSame;
        for (const auto& output : json["outputs"]) {
            if (output["behaviour"] != "same")
                notSame.push_back(output["text"]);
            // "old" is null for an output the old version lacks, as in added_block.
            EXPECT_TRUE(output["old"].is_null() || output["old"]["tripTerms"].is_array());
        }
        // Sorted by UTF-8 bytes, so "Запрет АПВ Q1" comes before "Откл Q3", which is the order the
        // case literals are written in.
        std::sort(notSame.begin(), notSame.end());
        EXPECT_EQ(notSame, c.notSame) << c.variant;
        // The steps to repeat: those of the new version's test plan whose
        // purpose names an output that does not behave the same.
        std::set<std::pair<int, int>> changed;
        for (const auto& output : json["outputs"])
            if (output["behaviour"] != "same" && output["address"]["new"].is_number())
                changed.insert({output["address"]["new"].get<int>(), output["output"].get<int>()});
        // The test plan is built from the new version only.
        const Json plan = Json::parse(RunInProcess({"testplan", after, "--tarvel"}).out);
        Json expected = Json::array();
        for (const auto& step : plan["steps"]) {
            // A step is expected once any one of its purposes carries a numeric address whose pair
            // is in changed; purposes without an address are passed over.
            bool names = false;
            for (const auto& purpose : step["purpose"])
                names = names || (purpose.contains("address") && purpose["address"].is_number() &&
                                  changed.count({purpose["address"].get<int>(), purpose["output"].get<int>()}) > 0);
            if (names)
                expected.push_back(step["number"]);
        }
        EXPECT_EQ(json["retest"], expected) << c.variant;
        // Retest is empty exactly when every output behaves the same, as it does for "readdressed"
        // only.
        EXPECT_EQ(json["retest"].empty(), c.notSame.empty()) << c.variant;
    }
    const Json readdressed =
        Json::parse(RunInProcess({"diff", kTarvel, MT_FIXTURES "/changes/readdressed/ps12.txt", "--tarvel"}).out);
    EXPECT_EQ(
        readdressed["blocks"][0],
        Json::parse(R"({"name": "КРЛ-1 Ввод 1 Q1", "address": {"old": 4, "new": 5}, "changes": ["readdressed"]})"));
    const Json q1 = readdressed["outputs"][0];
    EXPECT_EQ(q1["address"], Json::parse(R"({"old": 4, "new": 5})"));
    // Readdressing moves the address but leaves the output's description identical.
    EXPECT_EQ(q1["old"], q1["new"]);
}

TEST(Diff, AnInputThatIsNotCleanOrCannotBeReadExitsWithTwo)
{
    // An input that cannot be read exits with 2 and prints no JSON at all.
    const CliResult missing = RunInProcess({"diff", kTarvel, "/nonexistent/ps12.txt", "--tarvel"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.out.empty());
    // A function over a sensor the structure does not have: the generation shows an error.
    const fs::path folder = Scratch("unclean");
    for (const char* extension : {".txt", ".vyh"})
        fs::copy_file(MT_EXAMPLES "/tarvel/ps12" + std::string(extension), folder / ("ps12" + std::string(extension)));
    WriteFileBytes(folder / "ps12.lgk", "A000{A(\xC2\xCE\xC4 001,\xC2\xCE\xC4 099)}\r\n");
    const CliResult unclean = RunInProcess({"diff", kTarvel, (folder / "ps12.txt").string(), "--tarvel"});
    EXPECT_EQ(unclean.code, 2) << unclean.err;
    EXPECT_TRUE(unclean.out.empty());
    EXPECT_EQ(RunInProcess({"diff", kTarvel}).code, 2); // the usage
}

namespace {

// Writes the project in a child process into a simulated control block on a
// pseudo-terminal; stopAt: the frame at which the child gets SIGINT.
int SpawnedWrite(SimulatedControlBlock& block, const fs::path& uul, const fs::path& folder,
                 std::optional<std::size_t> stopAt = std::nullopt)
{
    // The frame callback runs on the server side and can fire before SpawnCli has returned and
    // stored the pid. It therefore spins until child is non-zero before sending SIGINT.
    std::atomic<pid_t> child{0};
    if (stopAt)
        block.setFrameArrived([&child, stopAt](std::size_t index) {
            if (index != *stopAt)
                return;
            pid_t pid = 0;
            while ((pid = child.load()) == 0)
                std::this_thread::yield();
            kill(pid, SIGINT);
        });
    PtyControlBlock server(block, false);
    // Standard error goes to stderr.txt so that failed expectations can print it. All writes in a
    // test share one log.jsonl path.
    child = SpawnCli({"write", uul.string(), "--port", server.devicePath(), "--log", (folder / "log.jsonl").string()},
                     "/dev/null", (folder / "stderr.txt").string());
    int status = 0;
    // waitpid blocks until the child ends, and the server is stopped only after that. A child
    // killed by the signal rather than exiting fails the WIFEXITED check below.
    EXPECT_EQ(waitpid(child, &status, 0), child.load());
    server.stop();
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
}

} // namespace

TEST(WriteHistory, EveryWriteIsRecordedBesideTheProjectAndReadBackOldestFirst)
{
    UseScratchState();
    // The computer-wide writes file is removed so that exactly the three writes below are found in
    // it later.
    const fs::path state = WriteLogFolder().value();
    fs::remove(StateWritesFile(state));
    const fs::path folder = Scratch("writes");
    auto project = std::make_unique<Project>();
    MessageLog messages;
    ASSERT_TRUE(ImportTarvelFile(*project, kTarvel, messages));
    SaveProjectFiles(*project, folder, u"plan");
    // Generating in this process gives the fingerprint that every record must carry.
    ASSERT_TRUE(GenerateConfiguration(*project, messages));
    const std::string fingerprint = ToUtf8(ConfigurationFingerprint(*project));
    const fs::path uul = folder / "plan.uul";

    {
        SimulatedControlBlock block;
        // Three writes in order, each against a fresh block: one runs to the end and exits 0, one
        // gets SIGINT at frame index 3, and one has its first frame refused. The last two exit 1.
        EXPECT_EQ(SpawnedWrite(block, uul, folder), 0) << ReadFileBytes(folder / "stderr.txt");
    }
    {
        SimulatedControlBlock block;
        EXPECT_EQ(SpawnedWrite(block, uul, folder, 3), 1) << ReadFileBytes(folder / "stderr.txt");
    }
    {
        SimulatedControlBlock block; // the first frame refused, the skip question answered No
        block.setFault(0, {SimulatedControlBlock::Fault::Kind::errorCode, 3, {}});
        EXPECT_EQ(SpawnedWrite(block, uul, folder), 1) << ReadFileBytes(folder / "stderr.txt");
    }

    const CliResult history = RunInProcess({"history", uul.string()});
    EXPECT_EQ(history.code, 0) << history.err;
    const std::vector<Json> records = JsonLines(history.out);
    // Records come back oldest first, so their indices follow the order of the writes above.
    ASSERT_EQ(records.size(), 3u) << history.out;
    EXPECT_EQ(records[0]["end"], "complete");
    EXPECT_EQ(records[1]["end"], "stopped");
    EXPECT_EQ(records[2]["end"], "refused");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json& record = records[i];
        // Only the first write counts as complete.
        EXPECT_EQ(record["complete"], i == 0);
        EXPECT_EQ(record["fingerprint"], fingerprint);
        EXPECT_EQ(record["projectFile"], fs::absolute(uul).lexically_normal().string());
        EXPECT_EQ(record["programVersion"], "1.00");
        EXPECT_FALSE(record["user"].get<std::string>().empty());
        EXPECT_FALSE(record["host"].get<std::string>().empty());
        EXPECT_EQ(record["bridge"]["kind"], "tty");
        // rfind with position 0 tests whether the description starts with the pseudo-terminal
        // prefix.
        EXPECT_EQ(record["bridge"]["description"].get<std::string>().rfind("/dev/pts/", 0), 0u);
        EXPECT_EQ(record["transferLog"], (folder / "log.jsonl").string());
        // ISO 8601 with its offset: 2026-12-14T09:21:16+03:00
        const std::string time = record["time"];
        // 25 characters are 19 for the date and time plus 6 for the offset sign, hours, colon and
        // minutes. The sign therefore sits at index 19 and the colon at index 22.
        ASSERT_EQ(time.size(), 25u) << time;
        EXPECT_EQ(time[10], 'T');
        EXPECT_TRUE(time[19] == '+' || time[19] == '-') << time;
        EXPECT_EQ(time[22], ':') << time;
    }
    // The complete write lists 3 written blocks and nothing untouched or mixed. The stopped write
    // leaves some blocks untouched, and the refused write wrote no blocks and left the structure
    // file untouched.
    EXPECT_EQ(records[0]["writtenBlocks"].size(), 3u);
    EXPECT_EQ(records[0]["untouchedBlocks"].size() + records[0]["mixedBlocks"].size(), 0u);
    EXPECT_FALSE(records[1]["untouchedBlocks"].empty());
    EXPECT_EQ(records[2]["structureFile"], "untouched");
    EXPECT_EQ(records[2]["writtenBlocks"].size(), 0u);

    // The same records in this computer's history.
    EXPECT_EQ(ReadWriteHistory(StateWritesFile(state)).records.size(), 3u);
    // The complete write kept the project as written: it generates the same configuration.
    const fs::path copy = WrittenConfigurationFile(state, FromUtf8(fingerprint));
    auto written = std::make_unique<Project>();
    ASSERT_TRUE(OpenProjectFile(*written, copy, messages, FolderAccess::readOnly)) << copy;
    ASSERT_TRUE(GenerateConfiguration(*written, messages));
    EXPECT_EQ(ToUtf8(ConfigurationFingerprint(*written)), fingerprint);

    // A damaged line is skipped with a warning naming the file and the line.
    {
        std::ofstream append(ProjectWritesFile(uul), std::ios::app);
        append << "{\"time\": \"2026\n";
    }
    const CliResult damaged = RunInProcess({"history", uul.string()});
    EXPECT_EQ(damaged.code, 0);
    // History still exits 0 with three records on standard output; only standard error gains the
    // warning.
    EXPECT_EQ(JsonLines(damaged.out).size(), 3u);
    EXPECT_NE(damaged.err.find(ProjectWritesFile(uul).string() + "»: строка 4 повреждена и пропущена."),
              std::string::npos)
        << damaged.err;

    // Reading the project never touches its history.
    const std::string before = ReadFileBytes(ProjectWritesFile(uul));
    // Running generate on the saved project must leave the bytes of its writes file unchanged.
    const fs::path out = Scratch("generate");
    EXPECT_EQ(RunInProcess({"generate", uul.string(), "--out", out.string()}).code, 0);
    EXPECT_EQ(ReadFileBytes(ProjectWritesFile(uul)), before);
}
