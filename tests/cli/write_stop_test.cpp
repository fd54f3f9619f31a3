// mini_tarvel-cli write into the simulated control block on a pseudo-
// terminal, as a child process stopped by a signal while a frame is in
// flight: that frame is finished and nothing after it goes out, the tool
// says what the device holds and exits non-zero, and its log holds the
// frames as sent.
#include "cli/run_cli.h"
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/bridge_choice.h"
#include "link/fingerprint.h"
#include "link/frame_sequence.h"
#include "model/messages.h"
#include "support/pty_control_block.h"
#include "support/scratch_state.h"
#include "support/spawn_cli.h"
#include "text/text_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

// The frames the tool sends for the example: a write generates it the same way.
FrameSequence ExampleFrames()
{
    // These are the same import, generate and frame-building steps a write goes through, so the
    // indices here match the frames the child sends.
    auto project = std::make_unique<Project>();
    MessageLog messages;
    EXPECT_TRUE(ImportTarvelFile(*project, kTarvel, messages));
    EXPECT_TRUE(GenerateConfiguration(*project, messages));
    return BuildFrameSequence(*project);
}

// Index of the first frame of the second block's image, which has more.
std::size_t InsideTheSecondBlock(const FrameSequence& sequence)
{
    // Walks the frames by next() until the terminator, counting them. Stopping at the first frame
    // of the second image leaves that block's program half written. The frame that follows must
    // belong to the same image for that to hold.
    std::size_t index = 0;
    int imagesBegun = 0;
    for (FrameView frame = FrameAt(sequence, 0); !frame.isTerminator();
         frame = FrameAt(sequence, frame.next()), ++index)
        if (frame.isProgramFrame() && frame.startsImage() && ++imagesBegun == 2) {
            const FrameView next = FrameAt(sequence, frame.next());
            EXPECT_TRUE(!next.isTerminator() && !next.startsImage());
            return index;
        }
    ADD_FAILURE() << "no second block";
    return 0;
}

std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (std::uint8_t byte : bytes) {
        // Two uppercase digits per byte, high nibble first: 0x0A gives "0A".
        static const char digits[] = "0123456789ABCDEF";
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

pid_t SpawnWrite(const std::string& port, const fs::path& log, const fs::path& err)
{
    // Standard input comes from /dev/null and standard error goes to a file, so the tool's message
    // can be read after it exits.
    return SpawnCli({"write", kTarvel, "--tarvel", "--port", port, "--log", log.string()}, "/dev/null", err.string());
}

std::vector<nlohmann::json> LogRecords(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<nlohmann::json> records;
    // One JSON record per line; a line that is not JSON makes parse throw.
    for (std::string line; std::getline(in, line);)
        records.push_back(nlohmann::json::parse(line));
    return records;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path Scratch(const std::string& name)
{
    UseScratchState();
    const fs::path folder = fs::path(testing::TempDir()) / ("mini_tarvel_write_stop_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

class WriteStop : public testing::TestWithParam<int> {};

TEST_P(WriteStop, FinishesTheFrameInFlightAndSaysWhatIsLeftUnwritten)
{
    // Runs once for each signal listed in the instantiation below; the folder is named after the
    // signal number.
    const int signal = GetParam();
    const FrameSequence frames = ExampleFrames();
    const std::size_t stopAt = InsideTheSecondBlock(frames);
    const fs::path folder = Scratch(std::to_string(signal));

    SimulatedControlBlock block;
    std::atomic<pid_t> child{0};
    // On the server's thread, as frame stopAt comes in and before its reply goes out.
    block.setFrameArrived([&child, stopAt, signal](std::size_t index) {
        if (index != stopAt)
            return;
        pid_t pid = 0;
        while ((pid = child.load()) == 0) // stored as soon as posix_spawn returns
            std::this_thread::yield();
        // The signal is sent before the reply to frame stopAt goes out, so the child is stopped
        // while that frame waits for its reply.
        kill(pid, signal);
    });
    PtyControlBlock server(block, false);
    child = SpawnWrite(server.devicePath(), folder / "write.jsonl", folder / "stderr.txt");
    int status = 0;
    // waitpid must reap exactly the spawned child.
    ASSERT_EQ(waitpid(child, &status, 0), child.load());
    server.stop();

    const std::string err = FileText(folder / "stderr.txt");
    // A normal exit shows the tool caught the signal and wound down by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not by itself\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    // Nothing after the frame in flight, and that one whole.
    EXPECT_EQ(block.framesReceived(), stopAt + 1);
    EXPECT_EQ(block.partialFrameBytes(), 0u);
    EXPECT_NE(err.find("Запись остановлена.\nСейчас в устройстве:\n– файл конфигурации записан полностью;\n"
                       "– программы записаны полностью: «КРЛ-1 Ввод 1 Q1» (адрес 004);\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("– программы не тронуты, в блоках прежние: «КРЛ-2 Отходящая линия Q3» (адрес 006)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("смесь прежней и новой программы: «КРЛ-1 Секционный выключатель Q2» (адрес 005)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Конфигурацию необходимо записать заново.\nЖурнал обмена: «" +
                       (folder / "write.jsonl").string() + "»\n"),
              std::string::npos)
        << err;

    // The log: every frame sent with its reply, then the one kept back.
    const std::vector<nlohmann::json> records = LogRecords(folder / "write.jsonl");
    // One record for each of the stopAt + 1 frames sent, plus one for the frame kept back.
    ASSERT_EQ(records.size(), stopAt + 2);
    FrameView frame = FrameAt(frames, 0);
    // Walks the frame sequence in step with the records so each record is compared with the frame
    // of the same index.
    for (std::size_t i = 0; i < records.size(); ++i, frame = FrameAt(frames, frame.next())) {
        const nlohmann::json& record = records[i];
        EXPECT_EQ(record["index"], i);
        EXPECT_EQ(record["address"], frame.destination());
        // Sent frames carry their payload in hex, the reply "0000B001" and "ok". The last record
        // has empty sent and reply fields and "stopped".
        const bool sent = i <= stopAt;
        EXPECT_EQ(record["sent"], sent ? Hex(frame.payload) : "") << i;
        EXPECT_EQ(record["reply"], sent ? "0000B001" : "") << i;
        EXPECT_EQ(record["result"], sent ? "ok" : "stopped") << i;
        EXPECT_GE(record["ms"].get<double>(), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, WriteStop, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& param) {
                             return param.param == SIGINT ? "Interrupt" : "Terminate";
                         });

// In process, through the tty bridge the tool makes for --port.
struct InProcessWrite {
    int code = 0;
    std::string err;

    InProcessWrite(SimulatedControlBlock& block, const std::string& log)
    {
        UseScratchState();
        PtyControlBlock server(block, false);
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream messages;
        code = RunCli({"write", kTarvel, "--tarvel", "--port", server.devicePath(), "--log", log}, in, out, messages,
                      [](const std::optional<std::string>& port) { return MakeBridge(port); });
        server.stop();
        err = messages.str();
    }
};

TEST(WriteLog, ACompleteWriteLogsEveryFrameAndNamesTheConfiguration)
{
    const FrameSequence frames = ExampleFrames();
    const fs::path folder = Scratch("complete");
    SimulatedControlBlock block;
    const InProcessWrite write(block, (folder / "write.jsonl").string());
    EXPECT_EQ(write.code, 0) << write.err;
    EXPECT_EQ(block.framesReceived(), frames.frameCount);
    // The message names the configuration by the CRC32 text of all the frame bytes.
    EXPECT_NE(write.err.find("Запись завершена!\nВ устройство записана конфигурация " +
                             ToUtf8(Crc32Text(frames.bytes)) + "\n"),
              std::string::npos)
        << write.err;
    const std::vector<nlohmann::json> records = LogRecords(folder / "write.jsonl");
    ASSERT_EQ(records.size(), frames.frameCount);
    for (const nlohmann::json& record : records)
        EXPECT_EQ(record["result"], "ok");
}

TEST(WriteLog, ALogThatCannotBeMadeStopsTheWriteBeforeAnythingIsSent)
{
    SimulatedControlBlock block;
    // The log folder does not exist, so the log cannot be created and no frame may reach the
    // block.
    const InProcessWrite write(block, "/nonexistent/folder/write.jsonl");
    EXPECT_EQ(write.code, 1);
    EXPECT_EQ(block.framesReceived(), 0u);
    // rfind from position 0 returns 0 only when the error text starts with this prefix.
    EXPECT_EQ(write.err.rfind("Ошибка! Журнал обмена не создан: «/nonexistent/folder/write.jsonl»: ", 0), 0u)
        << write.err;
}

} // namespace
