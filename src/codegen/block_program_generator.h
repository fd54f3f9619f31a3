// The second half of "Генерировать": one program per block with a bound
// output, encoded into the block's program image and listed.
#pragma once

#include "codegen/image_gate.h"
#include "model/project.h"
#include "model/user_dialogs.h"

// "Ошибка! Число команд превышает лимит 100!": shown when a block program
// has more than kMaxProgramLines (405) lines, "END" included. The limit is
// 405; the message's «лимит 100» is the text the engineers know and is kept
// as it stands.
extern const Text kLineLimitMessage;

// The message for a block whose bound function has no program to build from.
Text MissingFunctionProgramMessage(const Text& blockName, const Text& functionName);

// The message for a bound block the structure file does not describe: it
// gets no program, since its image would go where no such block is.
Text UndescribedBlockMessage(const BlockRecord& block, const DeviceMap& map);

// Builds each block's program as described and, where its image would not
// pass the check before the device or the program does not fit 405 lines,
// the plain block program instead; a block whose image still does not pass
// gets none. Returns false when the run stopped (no program fits 405 lines,
// a segment the duplicate removal cannot find); the blocks before stay
// generated and every later block is left without image and program.
bool GenerateBlockPrograms(Project& project, MessageSink& messages);
// The same, judging the images with a gate the caller keeps on using.
bool GenerateBlockPrograms(Project& project, MessageSink& messages, ImageGate& gate);
