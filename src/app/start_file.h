// The file the window opens at start: the first argument that is not an
// option (Qt's own options are taken out of the arguments before), made
// absolute, so that "mini_tarvel plan.uul" and a desktop's "Exec=mini_tarvel
// %f" both name it.
#pragma once

#include <filesystem>
#include <optional>

std::optional<std::filesystem::path> FileToOpenAtStart(int argc, const char* const argv[]);
