/*
 * Tests the configuration report built from a generated project: its facts and footer, the
 * structure and function tables, one section per block that has an image, the check words, and the
 * text for breaker-failure outputs. The report is only available after a generation, so
 * ReportUnavailableReason gives a reason right after import and none once GenerateConfiguration
 * succeeds. The block sections are checked against TripTermsOfBlock and IsPresent row by row, so
 * the report and the trip-term code must agree on which outputs appear and in what order.
 */
#include "codegen/generate_configuration.h"
#include "codegen/trip_terms.h"
#include "import/tarvel_import.h"
#include "link/fingerprint.h"
#include "review/configuration_report.h"
#include "support/recording_dialogs.h"
#include "text/plural.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Returns the first section with this heading that has a table, or null. The pointer refers into
// the report, so the report must outlive it.
const ReportTable* TableOf(const ConfigurationReport& report, const Text& heading)
{
    for (const ReportSection& section : report.sections)
        if (section.heading == heading && section.table)
            return &*section.table;
    return nullptr;
}

} // namespace

TEST(ConfigurationReport, HoldsTheStructureTheFunctionsAndWhatEachBlockWillDo)
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(*project, MT_EXAMPLES "/tarvel/ps12.txt", dialogs));
    EXPECT_TRUE(ReportUnavailableReason(*project));
    ASSERT_TRUE(GenerateConfiguration(*project, dialogs));
    ASSERT_FALSE(ReportUnavailableReason(*project));

    // The three values become the file, date and version facts; the version fact and the footer
    // put the program name before the version.
    const ConfigurationReport report =
        BuildConfigurationReport(*project, {u"/p/ps12.uul", u"01.02.2027 10:30", u"1.00"});
    const Text fingerprint = ConfigurationFingerprint(*project);
    EXPECT_EQ(report.facts[0], (std::pair<Text, Text>{u"Файл проекта", u"/p/ps12.uul"}));
    EXPECT_EQ(report.facts[1], (std::pair<Text, Text>{u"Дата и время", u"01.02.2027 10:30"}));
    EXPECT_EQ(report.facts[2], (std::pair<Text, Text>{u"Версия программы", u"mini_Tarvel 1.00"}));
    EXPECT_EQ(report.facts[3], (std::pair<Text, Text>{u"Отпечаток конфигурации", fingerprint}));
    EXPECT_EQ(report.footer, u"mini_Tarvel 1.00 · отпечаток " + fingerprint);

    const ReportTable* structure = TableOf(report, u"Структура");
    ASSERT_TRUE(structure);
    ASSERT_EQ(structure->rows.size(), project->blockCount);
    EXPECT_EQ(structure->rows[3], (std::vector<Text>{u"004", u"КРЛ-1 Ввод 1 Q1", u"5", u"—",
                                                     u"1: «Откл Q1» ← O001\n2: «Запрет АПВ Q1» — не связан"}));
    const ReportTable* functions = TableOf(report, u"Функции");
    ASSERT_TRUE(functions);
    ASSERT_EQ(functions->rows.size(), project->functions.size());
    EXPECT_EQ(functions->rows[0], (std::vector<Text>{u"A000", u"A000{A(ВОД 001,ВОД 002)}"}));

    // A section for every block with an image, its terms as the image gives them.
    std::size_t blockSections = 0;
    // Blocks whose image has no code get no section. The count is compared with generatedBlocks at
    // the end.
    for (std::size_t b = 0; b < project->blocks.size(); ++b) {
        const BlockRecord& block = project->blocks[b];
        if (block.codeLength == 0)
            continue;
        ++blockSections;
        const ReportSection* section = nullptr;
        for (const ReportSection& s : report.sections)
            if (s.heading == u"Блок " + ZeroPadded(block.address, 3) + u" «" + block.name + u"»")
                section = &s;
        ASSERT_TRUE(section) << ToUtf8(block.name);
        ASSERT_EQ(section->lines.size(), 1u);
        // A find result of 0 means the single line begins with the image length, the noun form
        // PluralForm chooses for that length, and the check-word label.
        EXPECT_EQ(section->lines[0].find(u"Образ программы: " + Decimal(block.codeLength) + u" " +
                                         Text(PluralForm(block.codeLength, u"слово", u"слова", u"слов")) +
                                         u"; контрольные слова: "),
                  0u);
        // Every present output has its row: a bound one with its terms, an unbound one as unbound.
        const std::vector<OutputTripTerms> terms = TripTermsOfBlock(*project, b);
        std::size_t row = 0;
        // Rows follow the present outputs in side order, 0 then 1. A side with no trip terms must
        // read as unbound and never tripping. For a bound side, the first line of the terms cell
        // must equal TripTermsText.
        for (std::size_t side = 0; side < 2; ++side) {
            if (!IsPresent(block.outputs[side].kind))
                continue;
            ASSERT_LT(row, section->table->rows.size());
            const std::vector<Text>& cells = section->table->rows[row++];
            const auto bound =
                std::find_if(terms.begin(), terms.end(), [side](const OutputTripTerms& t) { return t.output == side; });
            if (bound == terms.end()) {
                EXPECT_EQ(cells[1], u"не связан");
                EXPECT_EQ(cells[2], u"не срабатывает");
            } else {
                EXPECT_EQ(cells[2].substr(0, cells[2].find(u'\n')), TripTermsText(*bound));
            }
        }
        // No rows beyond the present outputs.
        EXPECT_EQ(row, section->table->rows.size());
    }
    EXPECT_EQ(blockSections, project->generatedBlocks.size());
    EXPECT_EQ(report.signOff.rows.size(), 2u);
    EXPECT_EQ(report.signOff.rows[0][0], u"Проверил");
    EXPECT_EQ(report.signOff.rows[1][0], u"Утвердил");
}

TEST(ConfigurationReport, CheckWordsAreEveryTenthWord)
{
    // With an image of 20 words, every tenth word falls at indices 9 and 19. Index 29 lies past
    // the image and must not be listed.
    BlockRecord block;
    block.codeLength = 20;
    block.codeWords[9] = 0x1587;
    block.codeWords[19] = 0xB8E4;
    block.codeWords[29] = 0xFFFF; // past the image
    // In the fingerprint's case.
    EXPECT_EQ(CheckWordTexts(block), (std::vector<Text>{u"1587", u"B8E4"}));
}

TEST(ConfigurationReport, AProjectWithoutFunctionsSaysSoWithoutATable)
{
    // A start project has no functions, and an empty file path is reported with the not-saved
    // text.
    Project project = MakeStartProject();
    const ConfigurationReport report = BuildConfigurationReport(project, {u"", u"01.02.2027 10:30", u"1.00"});
    EXPECT_EQ(report.facts[0], (std::pair<Text, Text>{u"Файл проекта", u"не сохранён"}));
    const auto functions = std::find_if(report.sections.begin(), report.sections.end(),
                                        [](const ReportSection& s) { return s.heading == u"Функции"; });
    ASSERT_NE(functions, report.sections.end());
    EXPECT_EQ(functions->lines, std::vector<Text>{u"Функций нет."});
    EXPECT_FALSE(functions->table.has_value());
}

// An output bound to a breaker-failure function trips on the device's
// result; the report says what the images store into its registers, and
// what a Tarvel delay line's constant М-вход means.
TEST(ConfigurationReport, ExplainsBreakerFailureOutputs)
{
    auto project = std::make_unique<Project>();
    RecordingDialogs dialogs;
    ASSERT_TRUE(ImportTarvelFile(*project, MT_EXAMPLES "/tarvel/ps12.txt", dialogs));
    // blocks.size() serves as a "not found" marker that the assertion below rejects.
    std::size_t feeder = project->blocks.size();
    for (std::size_t b = 0; b < project->blockCount; ++b)
        if (project->blocks[b].name == u"КРЛ-1 Ввод 1 Q1")
            feeder = b;
    ASSERT_LT(feeder, project->blocks.size());
    // Binds the feeder block's second output to the breaker-failure function U004 before
    // generation, so an image stores that register's inputs.
    project->blocks[feeder].outputSources[1] = u"U004";
    ASSERT_TRUE(GenerateConfiguration(*project, dialogs));

    const ConfigurationReport report = BuildConfigurationReport(*project, {u"", u"01.02.2027 10:30", u"1.00"});
    const BlockRecord& block = project->blocks[feeder];
    const Text heading = u"Блок " + ZeroPadded(block.address, 3) + u" «" + block.name + u"»";
    const auto section = std::find_if(report.sections.begin(), report.sections.end(),
                                      [&](const ReportSection& s) { return s.heading == heading; });
    ASSERT_NE(section, report.sections.end());
    // Row 1 is the second output. Its terms cell begins with the function's name and the line
    // saying the device computes it, followed by the T and M inputs with their register names.
    ASSERT_EQ(section->table->rows.size(), 2u);
    const Text& terms = section->table->rows[1][2];
    EXPECT_EQ(terms.find(u"U004\nU004 — УРОВ2, вычисляет устройство"), 0u) << ToUtf8(terms);
    EXPECT_NE(terms.find(u"Т-вход O001 (TUR1) = "), Text::npos) << ToUtf8(terms);
    EXPECT_NE(terms.find(u"М-вход C001 (постоянная 1) (MUR1) = 1."), Text::npos) << ToUtf8(terms);
    EXPECT_NE(terms.find(u"«Задержка»"), Text::npos) << ToUtf8(terms);
}
