// The worked function list A000, O001, U002, A003 and the programs built for
// it, line by line.
#include "logic/function_program_builder.h"
#include "logic/function_program_rebuild.h"
#include "support/recording_dialogs.h"
#include "support/signal_lists.h"

#include <gtest/gtest.h>

namespace {

class WorkedExamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char16_t* text : {u"A000{A(ВОД 001,ВОД 002)}", u"O001{O(A000,МТЗ 001)}",
                                     u"U002{(T(A000),M(C001))УРОВ1}", u"A003{A(A000,O001,ВОД 003)}"})
            project.functions.push_back({text, {}});
        ListSignalsOf(project);
        ASSERT_TRUE(RebuildFunctionPrograms(project).empty());
    }

    const ProgramText& programOf(std::size_t index) const { return project.functions.at(index).program; }

    Project project;
    RecordingDialogs dialogs;
};

TEST_F(WorkedExamples, AndOverSensors)
{
    EXPECT_EQ(programOf(0), (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000"}));
}

TEST_F(WorkedExamples, OrStartsFromTheNestedValue)
{
    EXPECT_EQ(programOf(1),
              (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"#SAV A000", u"ORL МТЗ 001", u"SAV O001"}));
}

TEST_F(WorkedExamples, AndReadsBackDeferredFunctions)
{
    EXPECT_EQ(programOf(3), (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"!SAV A000", u"ORL МТЗ 001",
                                         u"SAV O001", u"AND ВОД 003", u"AND O001", u"AND A000", u"SAV A003"}));
}

// The merging rules give U002 «…, #SAV A000, #RED A000, SAV TUR0, #ST0,
// RED A000, SAV TUR0, ST1, SAV MUR0»: without its tentative lines the second
// store into TUR0 reloads A000, which nothing stored. The plain program
// computes A000 into its cell and TUR0 from it.
TEST_F(WorkedExamples, BreakerFailureOverNestedFunctionGetsThePlainProgram)
{
    EXPECT_EQ(programOf(2), (ProgramText{u"ST1", u"AND ВОД 001", u"AND ВОД 002", u"SAV A000", u"ST1", u"AND A000",
                                         u"SAV TUR0", u"ST1", u"SAV MUR0"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WorkedExamples, ShapesReportWhichRuleBuiltEachProgram)
{
    const ProgramShape expected[] = {ProgramShape::merged, ProgramShape::merged, ProgramShape::plainInsteadOfWrong,
                                     ProgramShape::merged};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto build = BuildCheckedFunctionProgram(project, project.functions[i].text, dialogs);
        ASSERT_TRUE(build);
        EXPECT_EQ(build->shape, expected[i]) << i;
    }
}

} // namespace
