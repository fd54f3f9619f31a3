// The second half of "Генерировать": one program per block with a bound
// output, encoded into the block's program image and listed.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"

// "Ошибка! Число команд превышает лимит 100!"
extern const Text kLineLimitMessage;

// The message for a block whose bound function has no program to build from.
Text MissingFunctionProgramMessage(const Text& blockName, const Text& functionName);

// Builds each block's program as described, checks it and, where it would
// compute a wrong value, builds the plain block program instead. Returns
// false when the run stopped (a program over 405 lines, a segment the
// duplicate removal cannot find); the blocks before stay generated and
// every later block is left without image and program.
bool GenerateBlockPrograms(Project& project, UserDialogs& dialogs);
