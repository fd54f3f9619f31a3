/*
 * Tests the messages GenerationSummary derives from a project. Information lines give the number
 * of blocks with programs, the structure file's size against its limit, and the fingerprint or why
 * there is none. Warnings cover unbound outputs, functions and signals that nothing uses,
 * breaker-failure functions whose inputs no image stores, and programs near the line limit. The
 * summary is read from the project as it stands, so edits after generation change it without
 * regenerating.
 */
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "link/fingerprint.h"
#include "logic/function_program_rebuild.h"
#include "review/generation_summary.h"
#include "support/recording_dialogs.h"
#include "text/plural.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

// Imports only, without generating, so callers choose when and how the project is generated.
std::unique_ptr<Project> ImportedTarvel()
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    EXPECT_TRUE(ImportTarvelFile(*project, kTarvel, dialogs));
    return project;
}

// Keeps the order of the messages, and the tests compare whole lists in that order.
std::vector<Text> TextsOf(const std::vector<Message>& messages, Severity severity)
{
    std::vector<Text> texts;
    for (const Message& message : messages)
        if (message.severity == severity)
            texts.push_back(message.text);
    return texts;
}

} // namespace

// The sample Tarvel project: one output unbound, two breaker-failure
// functions no output reads.
TEST(GenerationSummary, SaysWhatTheGenerationDidAndWhatLooksWrong)
{
    const auto project = ImportedTarvel();
    RecordingDialogs dialogs;
    // The result is not asserted here; the summary itself must report no errors.
    GenerateConfiguration(*project, dialogs);
    const std::vector<Message> summary = GenerationSummary(*project);
    const Text fingerprint = ConfigurationFingerprint(*project);
    ASSERT_EQ(fingerprint.size(), 8u);
    EXPECT_EQ(TextsOf(summary, Severity::information),
              (std::vector<Text>{u"Блоков с программами: 3 из 3 со связанными выходами.",
                                 u"Файл структуры: " + ByteCount(project->structureFile.size()) +
                                     u" из 30719 допустимых (2 %).",
                                 u"Отпечаток конфигурации: " + fingerprint + u"."}));
    // Its breaker-failure functions feed no output, so no program stores
    // their inputs; every signal is named by some function.
    EXPECT_EQ(TextsOf(summary, Severity::warning),
              (std::vector<Text>{u"Предупреждение: выход не связан — блок «КРЛ-1 Ввод 1 Q1», адрес 004, выход 2: "
                                 u"«Запрет АПВ Q1».",
                                 u"Предупреждение: функция U003 не используется ни одним выходом.",
                                 u"Предупреждение: функция U004 не используется ни одним выходом.",
                                 u"Предупреждение: функция УРОВ U003 не записывается в устройство — ни один образ "
                                 u"блока не записывает её Т-вход и М-вход.",
                                 u"Предупреждение: функция УРОВ U004 не записывается в устройство — ни один образ "
                                 u"блока не записывает её Т-вход и М-вход."}));
    EXPECT_TRUE(
        std::none_of(summary.begin(), summary.end(), [](const Message& m) { return m.severity == Severity::error; }));
}

TEST(GenerationSummary, WarnsOfWhatNoOutputOrFunctionUses)
{
    // Clearing every binding to O005 leaves it used by nothing.
    auto project = ImportedTarvel();
    // O005 loses its output: nothing uses it any more.
    for (BlockRecord& block : project->blocks)
        for (Text& source : block.outputSources)
            if (source == u"O005")
                source.clear();
    // A006 is added and nothing reads it. The programs are rebuilt so the new function has one
    // before generation.
    project->functions.push_back({u"A006{A(ВОД 001,МТЗ 001)}", {}});
    RebuildFunctionPrograms(*project);
    RecordingDialogs dialogs;
    GenerateConfiguration(*project, dialogs);
    const std::vector<Text> warnings = TextsOf(GenerationSummary(*project), Severity::warning);
    auto has = [&](const Text& text) { return std::find(warnings.begin(), warnings.end(), text) != warnings.end(); };
    // On failure the last warning is printed to help diagnosis.
    EXPECT_TRUE(has(u"Предупреждение: функция O005 не используется ни одним выходом.")) << ToUtf8(warnings.back());
    EXPECT_TRUE(has(u"Предупреждение: функция A006 не используется ни одним выходом."));
    // O001 is used through A002, which Откл Q2 reads.
    EXPECT_FALSE(has(u"Предупреждение: функция O001 не используется ни одним выходом."));
    // ВОД 004 is still named by O005: a function uses it.
    for (const Text& warning : warnings)
        EXPECT_EQ(warning.find(u"ВОД 004 не используется"), Text::npos) << ToUtf8(warning);
    EXPECT_TRUE(has(u"Предупреждение: выход не связан — блок «КРЛ-2 Отходящая линия Q3», адрес 006, выход 1: "
                    u"«Откл Q3»."));
}

TEST(GenerationSummary, WarnsOfSignalsNothingUsesAndOfLongPrograms)
{
    auto project = std::make_unique<Project>();
    // Builds a two-block project by hand: one sensor block with a sensor and a trip input, and one
    // relay whose first output reads ВОД 001 directly.
    ResetProject(*project);
    project->blockCount = 2;
    BlockRecord& sensors = project->blocks[0];
    sensors.name = u"КСД-1 Ячейка";
    sensors.type = BlockType::sensorBlock1;
    sensors.address = 1;
    sensors.inputs[0] = {u"ВОД-1 отсек", SignalKind::sensor, u"FOS001", u"ВОД 001"};
    sensors.inputs[1] = {u"МТЗ 1", SignalKind::tripInput, u"MTZ001", u"МТЗ 001"};
    project->sensors.add(u"ВОД 001");
    // ВОД 002 belongs to no block, so its warning carries no origin in brackets, while the
    // discrete input's warning names its block, address and input.
    project->sensors.add(u"ВОД 002"); // in no block: named without an origin
    project->discreteInputs.add(u"МТЗ 001");
    BlockRecord& relay = project->blocks[1];
    relay.name = u"КРЛ-1 Q1";
    relay.type = BlockType::outputBlock1;
    relay.address = 2;
    project->addressedCount = 2;
    relay.outputs[0] = {u"Откл Q1", SignalKind::trip, {}, {}};
    // An empty program list is created so that the resize calls below have one to grow.
    relay.programList.emplace();
    relay.outputSources[0] = u"ВОД 001";
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateConfiguration(*project, dialogs));
    std::vector<Text> warnings = TextsOf(GenerationSummary(*project), Severity::warning);
    // The kind is said once: the sensor's name already begins with «ВОД».
    EXPECT_EQ(warnings, (std::vector<Text>{
                            u"Предупреждение: датчик ВОД 002 не используется ни одной функцией и ни одним выходом.",
                            u"Предупреждение: дискретный вход МТЗ 001 не используется ни одной функцией "
                            u"и ни одним выходом (блок «КСД-1 Ячейка», адрес 001, вход 2: «МТЗ 1»)."}));

    // A program close to the line limit: judged by its line count.
    relay.programList->resize(kNearProgramLineLimit, u"ORL ВОД 001");
    warnings = TextsOf(GenerationSummary(*project), Severity::warning);
    EXPECT_EQ(warnings.back(), u"Предупреждение: программа блока «КРЛ-1 Q1» занимает 365 строк из 405 допустимых.");
    relay.programList->resize(kNearProgramLineLimit - 1);
    EXPECT_EQ(TextsOf(GenerationSummary(*project), Severity::warning).size(), 2u);
}

// Without a clean generation there is no fingerprint, and the summary says so.
TEST(GenerationSummary, NamesNoFingerprintForWhatCannotBeWritten)
{
    // Before any generation, the last information line says this generation cannot be written.
    auto project = ImportedTarvel();
    EXPECT_EQ(TextsOf(GenerationSummary(*project), Severity::information).back(),
              u"Отпечаток конфигурации: нет — записать эту генерацию нельзя.");
    // After unbinding every output, generation still succeeds but there is nothing to write, so
    // there is still no fingerprint.
    for (BlockRecord& block : project->blocks)
        block.outputSources = {};
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateConfiguration(*project, dialogs));
    EXPECT_EQ(TextsOf(GenerationSummary(*project), Severity::information).back(),
              u"Отпечаток конфигурации: нет — записывать нечего.");
}
