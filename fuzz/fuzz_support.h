// What the fuzz targets share: a failed invariant that libFuzzer reports as a
// crash, a UserDialogs that answers from the input, and a scratch folder.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"
#include "text/text.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Records what was shown; Yes/No answers come from a bit string, No when it runs out.
struct FuzzDialogs : UserDialogs {
    std::vector<Text> messages;
    std::vector<Text> errorBoxes;
    std::size_t questions = 0;
    std::string answers;

    void show(const Message& message) override
    {
        (message.form == MessageForm::errorBox ? errorBoxes : messages).push_back(message.text);
    }
    bool askYesNo(const Text&) override
    {
        const std::size_t n = questions++;
        return n / 8 < answers.size() && ((static_cast<unsigned char>(answers[n / 8]) >> (n % 8)) & 1) != 0;
    }
    SaveChangesAnswer askSaveChanges(const Text&) override { return SaveChangesAnswer::cancel; }
    bool askReplaceProject(const Text&) override { return false; }
    bool askStopWriteToClose(const Text&) override { return false; }
    std::optional<std::filesystem::path> chooseTextFile() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToOpen() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseProjectToSave() override { return std::nullopt; }
    std::optional<std::filesystem::path> chooseReportToSave(const std::filesystem::path&) override
    {
        return std::nullopt;
    }
};

// The folders of this process under the temporary directory, removed at exit.
struct ScratchRoot {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mini_tarvel_fuzz_" + std::to_string(::getpid()));
    ~ScratchRoot()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A folder of this process, emptied on every call.
inline std::filesystem::path EmptyScratchFolder(const char* name)
{
    static const ScratchRoot root;
    const std::filesystem::path folder = root.path / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The notice that a file without a byte-order mark was read as UTF-8: any
// reader of files may show it beside what it says of their content.
inline bool IsReadAsUtf8Notice(TextView message)
{
    return message.find(u" записан без метки порядка байтов, но целиком в кодировке UTF-8") != TextView::npos;
}

inline bool NoLineBreak(TextView line)
{
    return line.find_first_of(u"\r\n") == TextView::npos;
}

inline std::size_t CountNodes(const std::vector<TreeNode>& nodes)
{
    std::size_t count = nodes.size();
    for (const TreeNode& node : nodes)
        count += CountNodes(node.children);
    return count;
}

// The invariants of any project a reader hands over.
inline void CheckProject(const Project& project)
{
    FUZZ_CHECK(project.blockCount <= kBlockTableSize);
    FUZZ_CHECK(project.addressedCount <= kBlockTableSize);
    for (const SortedTextList* list : {&project.sensors, &project.discreteInputs, &project.outputs})
        for (std::size_t i = 1; i < list->size(); ++i)
            FUZZ_CHECK(!ListTextLess((*list)[i], (*list)[i - 1]));
    for (std::size_t i = 1; i < project.addressList.size(); ++i)
        FUZZ_CHECK(project.addressList[i - 1].address <= project.addressList[i].address);
}
