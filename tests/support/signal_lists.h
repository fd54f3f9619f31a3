// Lists every signal a project's function texts name («ВОД 001», «МТЗ 002»,
// …) as a sensor or a discrete input, so that a bare function list passes
// the function rules the way an imported one does.
#pragma once

#include "model/project.h"

inline void ListSignalsOf(Project& project)
{
    for (const FunctionEntry& entry : project.functions) {
        Text token;
        for (const char16_t c : entry.text + u",") {
            if (c != u'(' && c != u')' && c != u',' && c != u'{' && c != u'}') {
                token.push_back(c);
                continue;
            }
            if (token.find(u' ') != Text::npos) {
                SortedTextList& list = token.starts_with(u"ВОД") ? project.sensors : project.discreteInputs;
                if (!list.indexOf(token))
                    list.add(token);
            }
            token.clear();
        }
    }
}

// Lists the signal names of the block table's inputs as sensors, each once.
inline void ListBlockSignals(Project& project)
{
    for (const BlockRecord& block : project.blocks)
        for (const SignalRecord& input : block.inputs)
            if (!input.signalName.empty() && !project.sensors.indexOf(input.signalName))
                project.sensors.add(input.signalName);
}
