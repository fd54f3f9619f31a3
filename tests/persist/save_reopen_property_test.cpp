// Every imported project, saved and opened again, equals the one imported in
// every field the project files hold: random structure descriptions (and,
// for the Tarvel import, random output lists and logic files) with fixed
// seeds, block names with leading blanks and tabs among them.
#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "persist/persist_fixture.h"
#include "persist/project_open.h"
#include "persist/project_save.h"
#include "support/project_difference.h"
#include "support/recording_dialogs.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Imports random structure descriptions, with random output lists and logic files beside them,
// through both the diagram and the Tarvel import. Each complete result is saved into a folder of
// its own and opened with repair access, and ProjectDifference must then find nothing.
// RandomDescription writes five-line block groups, sometimes with the last group cut short. It
// records the sensor, trip-input, output and function names it used, so the companion files refer
// to them. Names carry blanks, tabs and punctuation, and each import runs over three seeds of 40
// rounds.
class RandomDescription {
public:
    explicit RandomDescription(unsigned seed) : random_(seed) {}

    // The structure description, and what the Tarvel import's companions hold.
    struct Files {
        Lines description;
        Lines outputList;
        Lines logic;
    };

    // Each block is the block line, two input lines and two output lines; one description in ten
    // loses its last line, leaving the final group incomplete.
    Files make()
    {
        Files files;
        std::vector<Text> outputs;
        std::vector<Text> sensors;
        std::vector<Text> tripInputs;
        for (int block = pick(1, 30); block > 0; --block) {
            files.description.push_back(blockLine());
            for (int input = 0; input < 2; ++input)
                files.description.push_back(inputLine(sensors, tripInputs));
            for (int output = 0; output < 2; ++output)
                files.description.push_back(outputLine(outputs));
        }
        if (pick(0, 9) == 0)
            files.description.pop_back(); // a last group cut short: the import stops part-way
        std::vector<Text> functions;
        for (int i = pick(0, 12); i > 0; --i)
            files.logic.push_back(logicLine(functions, sensors, tripInputs));
        // Four output lines in ten stay bare. The rest become source=output, with a function when
        // one exists and the roll is below 8, and otherwise a sensor, falling back to a function
        // when no sensor exists.
        for (const Text& output : outputs) {
            const int roll = pick(0, 9);
            if (roll < 4 || (functions.empty() && sensors.empty()))
                files.outputList.push_back(output);
            else
                files.outputList.push_back((roll < 8 && !functions.empty() ? one(functions)
                                            : sensors.empty()              ? one(functions)
                                                                           : one(sensors)) +
                                           u"=" + output);
        }
        // One list in five ends with an empty line.
        if (pick(0, 4) == 0)
            files.outputList.push_back(Text());
        return files;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    const Text& one(const std::vector<Text>& texts)
    {
        return texts[static_cast<std::size_t>(pick(0, static_cast<int>(texts.size()) - 1))];
    }
    // Two digits give 01 to 99; three give 001 to 999.
    Text number(int digits) { return ZeroPadded(pick(1, digits == 2 ? 99 : 999), digits); }

    // Blanks and tabs a line may begin or end with.
    Text blanks()
    {
        // Three of the eight entries are empty, so a side is left bare three times in eight.
        static const std::vector<Text> kinds = {u"", u"", u"", u" ", u"  ", u"\t", u"\t\t", u" \t "};
        return one(kinds);
    }

    Text words()
    {
        static const std::vector<Text> kinds = {u"Ячейка", u"Ввод 1",    u"№5", u"с.ш.", u"[*]", u"ёлка",
                                                u"A=B",    u"{секция}",  u"",   u"Q7",   u"а,б", u"Линия (резерв)",
                                                u"_x-y.z", u"Секционный"};
        // One to three entries, some empty or holding =, a comma, braces or brackets, joined by
        // single blanks.
        Text text = one(kinds);
        for (int i = pick(0, 2); i > 0; --i)
            text += u" " + one(kinds);
        return text;
    }

    Text blockLine()
    {
        static const std::vector<Text> designations = {u"КСД-1", u"КСД-2", u"КСД-4", u"КВД-1", u"КВД-2", u"КРЛ-1",
                                                       u"КРЛ-5", u"КЦУ",   u"КНП",   u"КПИ",   u"Щит"};
        // One block line in 41 is empty or holds blanks only.
        if (pick(0, 40) == 0)
            return pick(0, 1) == 0 ? Text() : blanks() + u" ";
        return blanks() + one(designations) + u" " + words() + blanks();
    }

    Text inputLine(std::vector<Text>& sensors, std::vector<Text>& tripInputs)
    {
        switch (pick(0, 4)) {
        case 0: return u"Нет";
        case 1: {
            const Text n = number(3);
            sensors.push_back(u"ВОД " + n);
            // The line reads ВОД-nnn.k with a blank-led prefix, but the sensor is recorded as ВОД
            // nnn, the form the logic and output lines use.
            return blanks() + u"ВОД-" + n + u"." + Decimal(pick(1, 4)) + u" " + words();
        }
        case 2: {
            const Text n = number(2);
            tripInputs.push_back(u"МТЗ " + n);
            return u"МТЗ " + n + u" (" + words() + u")" + blanks();
        }
        // This input kind is not recorded, so no companion line names it.
        case 3: return u"ЗМН " + number(2) + u" (1 с.ш.)";
        default: return blanks() + words();
        }
    }

    Text outputLine(std::vector<Text>& outputs)
    {
        static const std::vector<Text> kinds = {u"Откл Q", u"Запрет АПВ Q", u"Запрет АВР Q"};
        if (pick(0, 3) == 0)
            return u"Нет";
        // The output is recorded with its blanks, exactly as the line holds it, and the output
        // list repeats that same text.
        const Text text = blanks() + one(kinds) + Decimal(pick(1, 20)) + blanks();
        outputs.push_back(text);
        return text;
    }

    Text logicLine(std::vector<Text>& functions, const std::vector<Text>& sensors, const std::vector<Text>& tripInputs)
    {
        auto argument = [&]() -> Text {
            const int roll = pick(0, 9);
            if (roll < 3 && !functions.empty())
                return one(functions);
            if (roll < 6 && !sensors.empty())
                return one(sensors);
            if (roll < 9 && !tripInputs.empty())
                return one(tripInputs);
            // Roll 9, or an empty list when its turn comes, gives a freshly numbered ВОД name.
            return u"ВОД " + number(3); // a signal no block has
        };
        // U is drawn twice as often as A or O; the number is the count of earlier functions, so
        // every name in one file is distinct.
        const Text name = Text(1, u"AOUU"[pick(0, 3)]) + ZeroPadded(static_cast<long long>(functions.size()), 3);
        Text line;
        if (name[0] == u'U') {
            // A U line is either a breaker-failure line with T and M inputs or a delay line with
            // one X input, numbered 1 to 10 either way.
            line = pick(0, 1) == 0
                       ? name + u"{(T(" + argument() + u"),M(" + argument() + u"))УРОВ-" + Decimal(pick(1, 10)) + u"}"
                       : name + u"{(X(" + argument() + u"))Задержка-" + Decimal(pick(1, 10)) + u"}";
        } else {
            Text arguments = argument();
            for (int i = pick(1, 3); i > 0; --i)
                arguments += u"," + argument();
            line = name + u"{" + name.substr(0, 1) + u"(" + arguments + u")}";
        }
        functions.push_back(name);
        return line;
    }

    std::mt19937 random_;
};

using Import = bool (*)(Project&, const Path&, MessageSink&);

// companions marks the Tarvel kind, the one whose count of indented block names is checked.
struct ImportKind {
    const char* name;
    Import import;
    bool companions;
};

// Lets gtest print a parameter by its name.
void PrintTo(const ImportKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class SaveAndReopen : public testing::TestWithParam<ImportKind> {};

TEST_P(SaveAndReopen, GivesTheImportedProjectInEveryField)
{
    const ImportKind kind = GetParam();
    const Path folder = FreshFolder(std::string("save_reopen_") + kind.name);
    int saved = 0;
    int withIndentedNames = 0;
    for (unsigned seed : {101u, 202u, 303u}) {
        RandomDescription maker(seed);
        for (int round = 0; round < 40; ++round) {
            const RandomDescription::Files files = maker.make();
            // All three files are written every round under fixed names, whichever import runs.
            WriteFileBytes(folder / "plan.txt", EncodeCp1251Lines(files.description));
            WriteFileBytes(folder / "plan.vyh", EncodeCp1251Lines(files.outputList));
            WriteFileBytes(folder / "plan.lgk", EncodeCp1251Lines(files.logic));

            Project imported;
            RecordingDialogs importing;
            try {
                // An exception or a set loadIncomplete flag drops the round, so only complete
                // imports are saved.
                kind.import(imported, folder / "plan.txt", importing);
            } catch (const std::exception&) {
                // A group cut short stops the import part-way; such a project is not saved.
            }
            if (imported.loadIncomplete)
                continue;
            // Counts block names that still begin with a blank or a tab after the import.
            for (const BlockRecord& block : imported.blocks)
                withIndentedNames += !block.name.empty() && (block.name[0] == u' ' || block.name[0] == u'\t');

            const Path projectFolder = folder / ("round" + std::to_string(round));
            SaveProjectFiles(imported, projectFolder, u"plan");
            RecordingDialogs opening;
            // Opened with repair access, the project must still match the import field for field.
            const auto opened = OpenProjectFiles(projectFolder / "plan.uul", opening, FolderAccess::repair);
            ASSERT_TRUE(opened) << "seed " << seed << " round " << round;
            ASSERT_EQ(ProjectDifference(*opened, imported), "") << "seed " << seed << " round " << round;
            ++saved;
        }
    }
    // At least 81 of the 120 rounds must have been saved, so the cut-short groups cannot leave the
    // test with little to check.
    EXPECT_GT(saved, 80);
    if (kind.companions) {
        EXPECT_GT(withIndentedNames, 30); // the Tarvel import keeps the blanks; the diagram import trims them
    }
}

INSTANTIATE_TEST_SUITE_P(Imports, SaveAndReopen,
                         testing::Values(ImportKind{"diagram", &ImportDiagramFile, false},
                                         ImportKind{"tarvel", &ImportTarvelFile, true}),
                         [](const testing::TestParamInfo<ImportKind>& param) { return std::string(param.param.name); });

} // namespace
