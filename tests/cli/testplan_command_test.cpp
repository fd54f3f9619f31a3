// testplan: the commissioning test plan as JSON, and its printed protocol
// read back out of the PDF file.
#include "cli/run_cli.h"
#include "support/lent_bridge.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const std::string kTarvel = MT_EXAMPLES "/tarvel/ps12.txt";

struct CliResult {
    int code = 0;
    std::string out;
    std::string err;
};

// Each test runs the CLI in this process with an empty standard input and captured output and
// error streams. The bridge factory ignores the port it is given and hands out a new LentBridge
// over this fixture's own SimulatedControlBlock.
struct TestPlanCommand : testing::Test {
    SimulatedControlBlock block;

    CliResult run(const std::vector<std::string>& arguments)
    {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunCli(arguments, in, out, err, [this](const std::optional<std::string>&) {
            return std::make_unique<LentBridge>(block);
        });
        // The exit code, standard output and standard error are returned together, so a failing
        // check can print the error text.
        return {code, out.str(), err.str()};
    }

    static fs::path Folder(const std::string& name)
    {
        // Any folder left by an earlier run is removed first. Later checks such as fs::is_empty
        // therefore see only what this test wrote.
        const fs::path dir = fs::path(testing::TempDir()) / ("mini_tarvel_testplan_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }
};

// pdftotext's words, blanks and line ends as one blank; pages split at form feeds.
std::vector<std::string> PdfPages(const fs::path& pdf)
{
    // The text goes next to the PDF, named after it with ".txt" added, so it lands in the test's
    // own folder.
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext -enc UTF-8 '" + pdf.string() + "' '" + text.string() + "'";
    // On failure one marker page is returned instead of none. The callers' checks then fail while
    // showing this text.
    if (std::system(command.c_str()) != 0)
        return {"(pdftotext failed)"};
    // Starts with one page so the first characters have somewhere to go, and each form feed opens
    // a new one. A run of blanks, tabs and line ends becomes one blank, and never at the start of
    // a page: "Шаг 1\n\n Подать" gives "Шаг 1 Подать".
    std::vector<std::string> pages(1);
    for (const char c : ReadFileBytes(text)) {
        if (c == '\f')
            pages.emplace_back();
        else if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            pages.back().push_back(c);
        else if (!pages.back().empty() && pages.back().back() != ' ')
            pages.back().push_back(' ');
    }
    // A form feed at the very end would leave an empty last page, which is dropped.
    if (pages.back().empty())
        pages.pop_back();
    return pages;
}

} // namespace

TEST_F(TestPlanCommand, PrintsThePlanOfTheSampleTarvelProjectAsJson)
{
    const CliResult result = run({"testplan", kTarvel, "--tarvel"});
    ASSERT_EQ(result.code, 0) << result.err;
    const Json plan = Json::parse(result.out);
    std::vector<std::string> keys;
    // ordered_json keeps the key order of the output, so this also checks that "fingerprint" comes
    // before "steps".
    for (const auto& [key, value] : plan.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"fingerprint", "steps"}));
    const fs::path dir = Folder("generate");
    ASSERT_EQ(run({"generate", kTarvel, "--tarvel", "--out", dir.string()}).code, 0);
    // The plan must carry the same fingerprint as the report that generate writes for the same
    // input.
    EXPECT_EQ(plan["fingerprint"], Json::parse(ReadFileBytes(dir / "report.json"))["fingerprint"]);

    const Json& steps = plan["steps"];
    ASSERT_EQ(steps.size(), 11u);
    // Step 1 sets no signal and expects nothing on; every output listed is expected to stay off.
    EXPECT_EQ(steps[0], Json::parse(R"({"number": 1, "set": [], "on": [], "purpose": [
        {"address": 4, "output": 1, "term": [], "expect": "off"},
        {"address": 5, "output": 1, "term": [], "expect": "off"},
        {"address": 5, "output": 2, "term": [], "expect": "off"},
        {"address": 6, "output": 1, "term": [], "expect": "off"}]})"));
    EXPECT_EQ(steps[4], Json::parse(R"({"number": 5, "set": ["ВОД 004"], "on": [
        {"block": "КРЛ-1 Секционный выключатель Q2", "address": 5, "output": 2, "text": "Запрет АВР Q2"},
        {"block": "КРЛ-2 Отходящая линия Q3", "address": 6, "output": 1, "text": "Откл Q3"}], "purpose": [
        {"address": 5, "output": 2, "term": ["ВОД 004"], "expect": "on"},
        {"address": 6, "output": 1, "term": ["ВОД 004"], "expect": "on"}]})"));
    // A d step: the term of Откл Q2 without ВОД 001; the output stays off.
    EXPECT_EQ(steps[9]["set"], Json::parse(R"(["ВОД 002", "ВОД 003"])"));
    EXPECT_EQ(steps[9]["on"], Json::array());
    EXPECT_EQ(
        steps[9]["purpose"][0],
        Json::parse(R"({"address": 5, "output": 1, "term": ["ВОД 001", "ВОД 002", "ВОД 003"], "expect": "off"})"));
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i]["number"], i + 1);
    EXPECT_NE(CliUsage().find("mini_tarvel-cli testplan INPUT [--tarvel] [--out FILE.pdf]"), std::string::npos);
}

TEST_F(TestPlanCommand, PrintsTheProtocolWithEveryStepAndTheFingerprint)
{
    const fs::path dir = Folder("pdf");
    const fs::path pdf = dir / "ps12 protocol.pdf";
    const CliResult result = run({"testplan", kTarvel, "--tarvel", "--out", pdf.string()});
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string fingerprint = Json::parse(result.out)["fingerprint"];
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_FALSE(pages.empty());
    std::string text;
    for (const std::string& page : pages) {
        EXPECT_NE(page.find("отпечаток " + fingerprint), std::string::npos) << page;
        text += page + " ";
    }
    for (const std::string& expected :
         {std::string("Программа и протокол испытаний"), std::string("ps12.txt"), std::string("mini_Tarvel 1.00"),
          std::string("Подать сигнал"), std::string("ВОД 004 — блок «КСД-2 Ячейка 3 Отходящая линия», адрес 003"),
          std::string("Должны сработать"),
          std::string("«Запрет АВР Q2» (блок «КРЛ-1 Секционный выключатель Q2», адрес 005, выход 2)"),
          std::string("Не должны сработать"), std::string("норма"), std::string("не норма"), std::string("Замечания"),
          std::string("Испытания провёл"), std::string("Принял")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The blank after the number keeps "Шаг 1" from matching inside "Шаг 11". The check below then
    // rules out a twelfth step.
    for (int step = 1; step <= 11; ++step)
        EXPECT_NE(text.find("Шаг " + std::to_string(step) + " "), std::string::npos) << step;
    EXPECT_EQ(text.find("Шаг 12 "), std::string::npos);
    // No working file may be left beside the finished PDF.
    EXPECT_FALSE(fs::exists(pdf.string() + ".writing"));
}

// Each refused with a message naming what is wrong, exit 1, nothing on
// standard output and no file, not even in part.
TEST_F(TestPlanCommand, RefusesBadInputLeavingNoFile)
{
    const fs::path dir = Folder("refused");
    const fs::path pdf = dir / "plan.pdf";
    struct Case {
        std::vector<std::string> arguments;
        std::string named; // in the message
        fs::path noFile;
    };
    // The cases are a generation error, a missing input, an output inside a folder that does not
    // exist (that folder must not be made), and the output path being the folder itself.
    const std::vector<Case> cases = {
        // A function that names something that does not exist: no clean generation.
        {{"testplan", MT_FIXTURES "/shared_number/sn.txt", "--tarvel", "--out", pdf.string()}, "Ошибка", pdf},
        {{"testplan", (dir / "missing.uul").string(), "--out", pdf.string()}, "missing.uul", pdf},
        {{"testplan", kTarvel, "--tarvel", "--out", (dir / "no folder" / "plan.pdf").string()},
         (dir / "no folder" / "plan.pdf").string(),
         dir / "no folder"},
        {{"testplan", kTarvel, "--tarvel", "--out", dir.string()}, dir.string(), pdf},
    };
    for (const Case& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.code, 1) << c.arguments[1];
        EXPECT_EQ(result.out, "") << c.arguments[1];
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(c.noFile)) << c.noFile;
        // After every case the folder must still be empty, so no partial or working file was left
        // in it.
        EXPECT_TRUE(fs::is_empty(dir)) << c.arguments[1];
    }
}
