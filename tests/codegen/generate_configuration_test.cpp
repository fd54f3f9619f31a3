/*
 * Drives GenerateConfiguration over the ps12 example, which is imported fresh from its tarvel text
 * for each test, and checks what a run leaves in the project. A clean run shows no dialog, records
 * three generated blocks and leaves StaleGenerationReason empty. Each case that makes the
 * generator show a message must fail the run, lead with that message and leave the project marked
 * stale. A rerun after an output is unbound must clear that block's earlier image, and an
 * unreadable function on output 2 must be named.
 */
#include "codegen/generate_configuration.h"
#include "import/tarvel_import.h"
#include "logic/function_program_rebuild.h"
#include "model/generation_record.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

namespace {

Project Ps12()
{
    Project project;
    RecordingDialogs dialogs;
    // EXPECT rather than ASSERT, because a fatal assertion needs a void function; a failed import
    // still returns the project and the caller's checks then fail.
    EXPECT_TRUE(ImportTarvelFile(project, Path(MT_EXAMPLES) / "tarvel" / "ps12.txt", dialogs));
    return project;
}

} // namespace

TEST(GenerateConfiguration, CleanRunIsRecordedForTheWrite)
{
    Project project = Ps12();
    RecordingDialogs dialogs;
    EXPECT_TRUE(GenerateConfiguration(project, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(project.generatedBlocks.size(), 3u);
    EXPECT_FALSE(StaleGenerationReason(project).has_value());
}

TEST(GenerateConfiguration, EveryMessageMakesTheRunUnclean)
{
    struct Case {
        const char* name;
        void (*change)(Project&);
        const char16_t* messageStart;
    };
    const Case cases[] = {
        {"unusable function",
         [](Project& p) {
             // A009 is referenced but, as the expected message says, not defined earlier in the
             // list. The programs are rebuilt so that the edited text reaches the generator.
             p.functions[5].text = u"O005{O(A009,ВОД 001)}";
             RebuildFunctionPrograms(p);
         },
         u"Ошибка! Функции, которые нельзя использовать:\nO005: функция A009 не задана выше в списке функций"},
        {"structure file it cannot build", [](Project& p) { p.blocks[1].address = 1; }, u"Ошибка! Блоки"},
        {"structure file over its limit",
         [](Project& p) {
             // Blocks 7 to 109 get 255-character name and output texts and addresses 7 to 109,
             // with addressedCount raised alongside. The case expects the size message to come
             // first.
             for (std::size_t i = 7; i < 110; ++i) {
                 p.blocks[i].name = Text(255, u'Ж');
                 p.blocks[i].outputs[0].text = Text(255, u'Ж');
                 p.blocks[i].type = BlockType::sensorBlock1;
                 p.blocks[i].address = static_cast<std::uint8_t>(i);
             }
             p.addressedCount = 109;
         },
         u"Ошибка! Превышен объем файла структуры!"},
    };
    for (const Case& c : cases) {
        Project project = Ps12();
        c.change(project);
        RecordingDialogs dialogs;
        EXPECT_FALSE(GenerateConfiguration(project, dialogs)) << c.name;
        ASSERT_FALSE(dialogs.shown.empty()) << c.name;
        EXPECT_TRUE(dialogs.shown[0].text.starts_with(c.messageStart))
            << c.name << ": " << ToUtf8(dialogs.shown[0].text);
        EXPECT_TRUE(StaleGenerationReason(project).has_value()) << c.name;
    }
}

TEST(GenerateConfiguration, NoImageOfAnEarlierRunSurvives)
{
    Project project = Ps12();
    RecordingDialogs dialogs;
    ASSERT_TRUE(GenerateConfiguration(project, dialogs));
    ASSERT_NE(project.blocks[5].codeLength, 0);
    // With block 5's output 0 unbound, the rerun must zero its code length and leave two of the
    // three generated blocks.
    project.blocks[5].outputSources[0].clear();
    ASSERT_TRUE(GenerateConfiguration(project, dialogs));
    EXPECT_EQ(project.blocks[5].codeLength, 0);
    EXPECT_EQ(project.generatedBlocks.size(), 2u);
}

TEST(GenerateConfiguration, UnreadableFunctionOnOutputTwoIsNamed)
{
    Project project = Ps12();
    project.functions.push_back({u"U006{(T(ВОД 001),M(C001))УРОВx}", {u"ST1", u"SAV TUR0"}});
    project.blocks[5].outputSources = {Text(), u"U006"};
    RecordingDialogs dialogs;
    EXPECT_FALSE(GenerateConfiguration(project, dialogs));
    const std::vector<Text> texts = dialogs.texts();
    EXPECT_NE(
        std::find_if(texts.begin(), texts.end(),
                     [](const Text& t) { return t.find(u"U006:") != Text::npos && t.find(u"КРЛ-2") != Text::npos; }),
        texts.end());
    // The failing run must also leave block 5 with no code at all.
    EXPECT_EQ(project.blocks[5].codeLength, 0);
}
