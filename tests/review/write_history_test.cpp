// The records of writes: their lines, a history read back past damaged
// lines, and a record that cannot be kept.
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/fingerprint.h"
#include "review/write_history.h"
#include "support/recording_dialogs.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name)
{
    // A fresh empty folder per test name under the test temporary directory; anything left from an
    // earlier run is removed first.
    const fs::path folder = fs::path(testing::TempDir()) / ("mini_tarvel_write_history_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

WriteRecord Record(const Text& fingerprint, bool complete, const Text& time)
{
    WriteRecord record;
    record.time = time;
    record.user = u"инженер";
    record.host = u"пк-1";
    record.programVersion = u"1.00";
    record.projectFile = u"/p/план.uul";
    record.fingerprint = fingerprint;
    record.end = complete ? u"complete" : u"stopped";
    record.complete = complete;
    record.structureFile = u"written";
    record.writtenBlocks = {u"«КРЛ-1» (адрес 004)"};
    // A stopped record differs from a complete one in its end text and in having an untouched
    // block, not only in the flag.
    record.untouchedBlocks = complete ? std::vector<Text>{} : std::vector<Text>{u"«КРЛ-2» (адрес 006)"};
    record.bridge = {u"tty", u"/dev/ttyUSB0", {}, {}};
    record.transferLog = u"/state/write-1.jsonl";
    return record;
}

} // namespace

TEST(WriteHistory, ARecordIsOneLineThatReadsBackAsItWas)
{
    const WriteRecord record = Record(u"0A1B2C3D", false, u"2026-12-14T09:21:16+03:00");
    const std::string line = WriteRecordLine(record);
    // A record is a single line with no newline, beginning with time and then user, and parses
    // back equal to itself.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.rfind("{\"time\":\"2026-12-14T09:21:16+03:00\",\"user\":\"инженер\"", 0), 0u) << line;
    EXPECT_EQ(ParseWriteRecordLine(line), record);
    // Empty text, an unclosed object, an array, an object lacking fields and the line cut by one
    // character must each be rejected.
    for (const std::string& damaged :
         std::vector<std::string>{"", "{", "[]", "{\"time\": \"x\"}", line.substr(0, line.size() - 1)})
        EXPECT_FALSE(ParseWriteRecordLine(damaged)) << damaged;
}

TEST(WriteHistory, TimeIsIso8601WithItsOffset)
{
    const Text time = IsoLocalTime(std::chrono::system_clock::now());
    // The length is 25: date, 'T' at 10, seconds ending at 18, the offset's sign at 19 and its
    // hh:mm colon at 22.
    ASSERT_EQ(time.size(), 25u) << ToUtf8(time);
    EXPECT_EQ(time[10], u'T');
    EXPECT_TRUE(time[19] == u'+' || time[19] == u'-');
    EXPECT_EQ(time[22], u':');
}

TEST(WriteHistory, DamagedLinesAreSkippedWithTheirFileAndLine)
{
    const fs::path file = Scratch("damaged") / "p.writes.jsonl";
    {
        std::ofstream out(file, std::ios::binary);
        out << WriteRecordLine(Record(u"11111111", true, u"2026-12-14T09:00:00+03:00")) << "\n"
            << "{\"time\": \"2026-12-14T09:\n"
            << "\n"
            << WriteRecordLine(Record(u"22222222", false, u"2026-12-14T10:00:00+03:00")) << "\r\n"
            << "garbage";
    }
    const WriteHistory history = ReadWriteHistory(file);
    ASSERT_EQ(history.records.size(), 2u);
    EXPECT_EQ(history.records[0].fingerprint, u"11111111");
    EXPECT_EQ(history.records[1].fingerprint, u"22222222");
    const Text quoted = u"«" + FromUtf8(file.string()) + u"»";
    EXPECT_EQ(history.warnings, (std::vector<Text>{quoted + u": строка 2 повреждена и пропущена.",
                                                   quoted + u": строка 5 повреждена и пропущена."}));
    // A missing file reads as an empty history.
    EXPECT_TRUE(ReadWriteHistory(file.parent_path() / "none.jsonl").records.empty());

    // Only the first record is complete; asked for fingerprint 22222222, only the stopped record
    // matches, so none is found.
    EXPECT_EQ(LastCompleteWrite(history.records)->fingerprint, u"11111111");
    EXPECT_FALSE(LastCompleteWrite(history.records, u"22222222"));
    EXPECT_EQ(WriteResultText(history.records[1]), u"остановлена");
    // The date text puts a space for 'T' and drops the offset.
    EXPECT_EQ(WriteDateText(history.records[1]), u"2026-12-14 10:00:00");
}

TEST(WriteHistory, ARecordThatCannotBeKeptIsSaidAndTheOtherIsStillKept)
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(*project, MT_EXAMPLES "/tarvel/ps12.txt", dialogs));
    ASSERT_TRUE(GenerateConfiguration(*project, dialogs));
    const fs::path folder = Scratch("unkept");
    WriteFileBytes(folder / "not_a_folder", "");
    const fs::path state = folder / "state";
    const WriteRecord record = Record(ConfigurationFingerprint(*project), true, u"2026-12-14T09:00:00+03:00");

    // The project's folder is a file: its history cannot be written.
    const std::vector<Text> problems = RecordWrite(*project, record, folder / "not_a_folder" / "p.uul", state);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(u"p.writes.jsonl"), Text::npos) << ToUtf8(problems[0]);
    EXPECT_EQ(ReadWriteHistory(StateWritesFile(state)).records, std::vector<WriteRecord>{record});
    EXPECT_TRUE(fs::exists(WrittenConfigurationFile(state, record.fingerprint)));

    // Only a project file gets a history beside it; a structure description does not.
    EXPECT_TRUE(RecordWrite(*project, record, folder / "ps12.txt", state).empty());
    EXPECT_FALSE(fs::exists(folder / "ps12.writes.jsonl"));
    EXPECT_EQ(ReadWriteHistory(StateWritesFile(state)).records.size(), 2u);
}

TEST(WriteHistory, TheReportNamesTheLastCompleteWriteAfterTheFingerprint)
{
    ConfigurationReport report;
    report.facts = {{u"Файл проекта", u"p"}, {u"Отпечаток конфигурации", u"11111111"}, {u"Дата", u"d"}};
    // The last complete write is added as a new fact right after the fingerprint, at index 2.
    AddLastCompleteWrite(report, Record(u"11111111", true, u"2026-12-14T09:00:00+03:00"));
    ASSERT_EQ(report.facts.size(), 4u);
    EXPECT_EQ(report.facts[2].first, u"Последняя полная запись в устройство");
    EXPECT_EQ(report.facts[2].second, u"2026-12-14 09:00:00, инженер@пк-1, из «/p/план.uul»");
    AddLastCompleteWrite(report, std::nullopt);
    EXPECT_EQ(report.facts[2].second.rfind(u"не записана", 0), 0u);
}
