// "Генерировать": the structure file, then one program image per block with
// a bound output.
#pragma once

#include "model/project.h"
#include "model/user_dialogs.h"

// "Проект загружен не полностью …": the refusal to generate a project an
// import left part-way.
extern const Text kIncompleteProjectMessage;

// Every image is checked as it will be sent (image_gate.h) before it counts
// as generated; a refused one is dropped. Returns true when the generation
// ran clean: it showed no error message (the summary's warnings are no
// messages of the run). Every image of an earlier run is dropped first, so
// that a run stopped part-way leaves no stale image behind; the run is
// recorded for "Записать".
bool GenerateConfiguration(Project& project, MessageSink& messages);
