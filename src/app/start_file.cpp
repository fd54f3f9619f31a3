/*
 * Scans the arguments from left to right and returns the first one that is not empty and not an
 * option. After "--", every argument counts as a file, even one beginning with '-'.
 */
#include "app/start_file.h"

#include <cstring>

std::optional<std::filesystem::path> FileToOpenAtStart(int argc, const char* const argv[])
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (*argument == '\0' || (!optionsEnded && argument[0] == '-'))
            continue;
        const std::filesystem::path file(argument);
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(file, error);
        // If the path cannot be made absolute, it is returned as given.
        return error ? file : absolute;
    }
    return std::nullopt;
}
