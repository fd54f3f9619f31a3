// The udev rule that gives the user the FTDI bridge for libftdi1: installed
// by the package into /usr/lib/udev/rules.d, or copied by hand into
// /etc/udev/rules.d (where a file of the same name takes precedence).
#pragma once

#include "text/text.h"

#include <filesystem>
#include <optional>
#include <vector>

inline constexpr const char* kUdevRuleName = "70-mini-tarvel-ftdi.rules";

// The folders udev reads rules from, the one that takes precedence first.
std::vector<std::filesystem::path> UdevRuleFolders();

// The rule udev acts on: the first of `folders` that holds it.
std::optional<std::filesystem::path> FindUdevRule(const std::vector<std::filesystem::path>& folders);

// After the bridge could not be opened for lack of permission: which rule
// gives access and to whom, or that it is not installed, and what to do.
Text FtdiAccessHint(const std::vector<std::filesystem::path>& folders = UdevRuleFolders());
