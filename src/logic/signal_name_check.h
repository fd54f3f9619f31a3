// Signal names that cannot be told apart: one name carried by two inputs, or
// a name that programs read as a function, a constant or a cell.
#pragma once

#include "model/messages.h"
#include "model/project.h"

#include <filesystem>

#include <optional>
#include <vector>

struct InputPlace {
    std::size_t blockIndex = 0;
    std::size_t side = 0; // 0: input 1, 1: input 2
};

// Every input whose trimmed signal name is `name`, in block-table order.
std::vector<InputPlace> InputsNamed(const Project& project, const Text& name);

// «блок «КСД-1 …» (адрес 001), вход 1 «ВОД-1.1»»
Text InputPlaceText(const Project& project, const InputPlace& place);

// The signal names that two or more inputs carry, in block-table order.
std::vector<Text> ClashingSignalNames(const Project& project);

// «Ошибка! Имя сигнала «ВОД 001» носят два входа: … и …»
Text SignalClashMessage(const Project& project, const Text& name);

// The first input whose signal name is reserved for a function, a constant
// or a cell, if any, and the message that names it.
struct ReservedSignalName {
    InputPlace place;
    Text message;
};
std::optional<ReservedSignalName> FindReservedSignalName(const Project& project);

// True, after an error naming the file's line, when an input got a reserved
// name. lineOf: the 1-based line of the file that gave the input its name.
bool RefuseReservedSignalNames(const Project& project, const std::filesystem::path& file, MessageSink& messages,
                               std::size_t (*lineOf)(std::size_t blockIndex, std::size_t side));

// One warning for every name that two or more inputs carry.
void ReportSignalNameClashes(const Project& project, MessageSink& messages);
