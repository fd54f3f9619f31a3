/*
 * Checks the exchange log of a write, which is one JSON object per line. TransferLogLine turns a
 * FrameRecord into an object whose keys always come in the same order. TransferLogBridgeLine wraps
 * the bridge's description in an object of its own. Full writes then run through
 * WriteConfiguration against the simulator, with logPath choosing the file. One write checks that
 * the file matches the records published through frameRecorded, line by line. Another checks that
 * a log that can't be created gives a warning while every frame is still sent.
 */
#include "link/transfer_log.h"

#include "link/link_messages.h"
#include "link/simulated_control_block.h"
#include "link/write_configuration.h"
#include "link_projects.h"
#include "support/recording_dialogs.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Kind = SimulatedControlBlock::Fault::Kind;

// The folder is removed before each use, so lines left by an earlier run can't make the file
// comparison pass.
fs::path Scratch(const std::string& name)
{
    const fs::path path = fs::path(testing::TempDir()) / ("mini_tarvel_log_" + name);
    fs::remove_all(path);
    return path;
}

std::vector<std::string> FileLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TransferLog, OneObjectPerRecordWithItsKeysInOrder)
{
    const FrameRecord sent{
        3, 5, {0x01, 0x05, 0x50, 0xAB}, {0x00, 0x00, 0xB0, 0x01}, std::chrono::microseconds(1500), FrameResult::ok};
    EXPECT_EQ(TransferLogLine(sent),
              R"({"index":3,"address":5,"sent":"010550AB","reply":"0000B001","ms":1.500,"result":"ok"})");
    // A skipped frame keeps its index and address, but has empty byte strings and zero time.
    const FrameRecord skipped{12, 2, {}, {}, {}, FrameResult::skipped};
    EXPECT_EQ(TransferLogLine(skipped),
              R"({"index":12,"address":2,"sent":"","reply":"","ms":0.000,"result":"skipped"})");
    // Each remaining result must appear as the last key's value, exactly as FrameResultName spells
    // it.
    for (FrameResult result : {FrameResult::error, FrameResult::checksum, FrameResult::stopped, FrameResult::usb})
        EXPECT_NE(TransferLogLine({0, 0, {}, {}, {}, result})
                      .find(std::string("\"result\":\"") + FrameResultName(result) + "\"}"),
                  std::string::npos);
}

// The file holds the records of the write, line by line, in the order the
// transfer made them: skipped frames in their place, the stop last.
// The bridge's own words, quotes and backslashes included, as one JSON string.
TEST(TransferLog, TheBridgeLineIsOneObjectWithTheDeviceItWroteTo)
{
    EXPECT_EQ(TransferLogBridgeLine(u"КЦУ через мост FTDI, серийный номер A1 («FT232R \"x\\y\"», USB 1-2)"),
              "{\"bridge\":\"КЦУ через мост FTDI, серийный номер A1 («FT232R \\\"x\\\\y\\\"», USB 1-2)\"}");
    EXPECT_EQ(TransferLogBridgeLine(u"a\tb"), "{\"bridge\":\"a\\u0009b\"}");
}

TEST(TransferLog, AWriteLogsEveryFrameItReached)
{
    const fs::path folder = Scratch("write");
    fs::create_directories(folder);
    auto project = SampleProject();
    SimulatedControlBlock block;
    // Error code 1 at frame 4, answered «Да», makes frame 5 skipped; frames 6 onward are sent.
    block.setFault(4, {Kind::errorCode, 1, {}});
    bool stop = false;
    block.setFrameArrived([&stop](std::size_t i) { stop = stop || i == 9; }); // the 9th frame received is index 10
    RecordingDialogs dialogs;
    dialogs.yesNoAnswers = {true};
    std::vector<FrameRecord> records;
    WriteCallbacks callbacks;
    callbacks.transfer.stopRequested = [&stop] { return stop; };
    callbacks.transfer.frameRecorded = [&records](const FrameRecord& record) { records.push_back(record); };
    callbacks.logPath = [&folder] { return folder / "write.jsonl"; };
    // The expected lines come from the records the callback collected, so the file is checked
    // against what the transfer reported, in the same order.
    WriteConfiguration(*project, block, dialogs, callbacks);

    std::vector<std::string> expected;
    std::string results;
    for (const FrameRecord& record : records) {
        expected.push_back(TransferLogLine(record));
        results += std::string(results.empty() ? "" : " ") + FrameResultName(record.result);
    }
    // The stop comes while frame 10 is in flight, so frames 6 to 10 are acknowledged, five ok in a
    // row, before the stop is recorded.
    EXPECT_EQ(results, "ok ok ok ok error skipped ok ok ok ok ok stopped");
    EXPECT_EQ(FileLines(folder / "write.jsonl"), expected);
    // The outcome names the log.
    EXPECT_TRUE(
        dialogs.texts().back().ends_with(u"\nЖурнал обмена: «" + FromUtf8((folder / "write.jsonl").string()) + u"»"))
        << ToUtf8(dialogs.texts().back());
}

TEST(TransferLog, ALogThatCannotBeMadeIsSaidAndTheWriteGoesOn)
{
    auto project = SampleProject();
    SimulatedControlBlock block;
    RecordingDialogs dialogs;
    WriteCallbacks callbacks;
    // The folder does not exist, so the log file can't be opened; the write is still expected to
    // succeed.
    callbacks.logPath = [] { return fs::path("/nonexistent/folder/write.jsonl"); };
    ASSERT_TRUE(WriteConfiguration(*project, block, dialogs, callbacks));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].severity, Severity::warning);
    // The warning names the path and then gives the reason after the colon.
    EXPECT_TRUE(dialogs.shown[0].text.starts_with(u"Журнал обмена не создан: «/nonexistent/folder/write.jsonl»: "));
    EXPECT_EQ(dialogs.shown[1].text, kWriteFinishedMessage);
    // All 13 frames still reach the block despite the missing log.
    EXPECT_EQ(block.framesReceived(), kSampleFrameCount);
}

} // namespace
