// «Программа и протокол испытаний»: the test plan as a printed document the
// engineers fill in on site and sign, in the printed report's form, so that
// the same renderer lays it out.
#pragma once

#include "review/configuration_report.h"
#include "review/test_plan.h"

#include <map>

// What the engineer ticked for a step while walking the plan.
enum class StepResult { passed, failed };

// By step number; a step not in the map is not ticked.
using StepResults = std::map<std::size_t, StepResult>;

// The header facts, how to test, the inputs and outputs with where they come
// from, then per step what to set, what must operate (and that nothing else
// may), what it proves, the result boxes («норма» / «не норма», ticked from
// results) and room for remarks; the sign-off box «Испытания провёл» /
// «Принял» last. plan must have no refusal.
ConfigurationReport BuildTestProtocol(const TestPlan& plan, const ReportOrigin& origin, const StepResults& results);
