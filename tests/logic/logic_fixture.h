// A project with four sensors, two discrete inputs and outputs on two
// blocks, and helpers that build functions the way the editor does.
#pragma once

#include "logic/function_editor.h"
#include "support/recording_dialogs.h"

// "Откл Q1" is output 0 of the first block and output 1 of the second, so one output text stands
// for two block outputs.
inline Project SmallLogicProject()
{
    Project project;
    // ResetProject runs first so that the blocks indexed below exist before they are filled in.
    ResetProject(project);
    for (const char16_t* sensor : {u"ВОД 001", u"ВОД 002", u"ВОД 003", u"ВОД 004"})
        project.sensors.add(sensor);
    project.discreteInputs.add(u"МТЗ 001");
    project.discreteInputs.add(u"ЗМН 002");
    const std::pair<const char16_t*, const char16_t*> outputs[] = {{u"Откл Q1", u"Запрет АПВ Q1"},
                                                                   {u"Откл Q2", u"Откл Q1"}};
    for (std::size_t i = 0; i < 2; ++i) {
        BlockRecord& block = project.blocks[i];
        block.name = i == 0 ? u"КРЛ-1 Q1" : u"КРЛ-1 Q2";
        block.type = BlockType::outputBlock1;
        block.address = static_cast<std::uint8_t>(i + 1);
        block.outputs[0] = {outputs[i].first, SignalKind::trip, {}, {}};
        block.outputs[1] = {outputs[i].second, i == 0 ? SignalKind::recloseBlock : SignalKind::trip, {}, {}};
        block.programList.emplace();
        project.outputs.add(outputs[i].first);
        project.outputs.add(outputs[i].second);
    }
    // Both counts match the two blocks filled in above.
    project.blockCount = 2;
    project.addressedCount = 2;
    return project;
}

// Commits a function over the given argument texts.
inline CommitResult Commit(Project& project, RecordingDialogs& dialogs, FunctionKind kind, std::vector<Text> arguments,
                           std::vector<Text> mInputs = {})
{
    // A fresh editor state each time, so nothing from an earlier commit leaks in; the arguments go
    // in through AddArguments as the editor adds them.
    FunctionEditorState editor;
    editor.kind = kind;
    AddArguments(editor.arguments, arguments);
    AddArguments(editor.mInputs, mInputs);
    return CommitFunction(project, editor, {}, dialogs);
}
