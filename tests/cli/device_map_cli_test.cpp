// Tarvel projects whose block table the device cannot take as it stands:
// generate and verify end in messages and a non-zero exit, and nothing is
// written that would reach a block the structure file does not describe.
#include "cli/run_cli.h"
#include "import/tarvel_import.h"
#include "persist/project_save.h"
#include "persist/uul_file.h"
#include "support/lent_bridge.h"
#include "support/recording_dialogs.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int code = 0;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string>& arguments)
{
    SimulatedControlBlock block;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(arguments, in, out, err,
                            [&](const std::optional<std::string>&) { return std::make_unique<LentBridge>(block); });
    return {code, err.str()};
}

struct Case {
    const char* fixture;
    bool clean;       // generate exits 0 and writes frames.bin
    const char* said; // a part of what standard error shows
};

class TarvelFixtures : public ::testing::TestWithParam<Case> {};

TEST_P(TarvelFixtures, GenerateAndVerify)
{
    const Case& c = GetParam();
    const std::string input = MT_FIXTURES "/device_map/" + std::string(c.fixture) + ".txt";
    const fs::path out = fs::path(testing::TempDir()) / ("mini_tarvel_device_map_" + std::string(c.fixture));
    fs::remove_all(out);
    const ToolRun generate = RunTool({"generate", input, "--tarvel", "--out", out.string()});
    EXPECT_EQ(generate.code == 0, c.clean) << generate.err;
    EXPECT_NE(generate.err.find(c.said), std::string::npos) << generate.err;
    EXPECT_EQ(fs::exists(out / "frames.bin"), c.clean);
    EXPECT_EQ(generate.err.find("not a valid"), std::string::npos) << generate.err;
    EXPECT_EQ(generate.err.find("argument without"), std::string::npos) << generate.err;
    const ToolRun verify = RunTool({"verify", input, "--tarvel"});
    EXPECT_EQ(verify.code == 0, c.clean) << verify.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, TarvelFixtures,
                         ::testing::Values(
                             // Blocks without a network address: nothing may go to address 0.
                             Case{"kcu_knp", false,
                                  "Блок «КЦУ Центральный блок», выход 1 («A000»): блока нет в файле структуры"},
                             // «ВОД-1.1» and «ВОД-1.5» both become «ВОД 001».
                             Case{"same_name", false, "Имя сигнала «ВОД 001» носят несколько входов"},
                             // The rules refuse the number in Russian, before any build.
                             Case{"urov_number", false, "после «))УРОВ» стоит «1УРОВ2»"},
                             // A second binding of one output is a warning naming both lines.
                             Case{"bound_twice", true, "строка 1 «A000=Откл Q1» и строка 2 «O001=Откл Q1»"}),
                         [](const auto& param) { return std::string(param.param.fixture); });

// A saved project with one line of its .uul changed: a sensor's signal name
// that programs would read as a constant, a register or a function.
TEST(SavedProjectWithOneLineChanged, ReservedSignalNameIsRefusedWithItsLine)
{
    for (const char* name : {"C001", "TUR0", "POP1", "MUR+1", "A000"}) {
        Project project;
        RecordingDialogs dialogs;
        ASSERT_TRUE(ImportTarvelFile(project, MT_FIXTURES "/device_map/bound_twice.txt", dialogs));
        const fs::path folder = fs::path(testing::TempDir()) / "mini_tarvel_reserved_name";
        fs::remove_all(folder);
        SaveProjectFiles(project, folder, u"p");
        const fs::path uul = folder / "p.uul";
        Lines lines = ReadTextLines(uul);
        const std::size_t line = UulLineOfSignalName(0, 0);
        ASSERT_EQ(lines.at(line - 1), Text(u"ВОД 001"));
        lines[line - 1] = FromUtf8(name);
        WriteFileBytes(uul, EncodeCp1251Lines(lines));
        const fs::path out = folder / "out";
        const ToolRun generate = RunTool({"generate", uul.string(), "--out", out.string()});
        EXPECT_NE(generate.code, 0) << name;
        EXPECT_NE(generate.err.find("«" + std::string(name) + "»"), std::string::npos) << generate.err;
        EXPECT_NE(generate.err.find("строка " + std::to_string(line)), std::string::npos) << generate.err;
        EXPECT_FALSE(fs::exists(out / "frames.bin")) << name;
        EXPECT_NE(RunTool({"verify", uul.string()}).code, 0) << name;
    }
}

} // namespace
