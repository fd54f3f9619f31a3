// «Изменения конфигурации»: what a new version changes against an older one,
// in the printed report's form, for the window and the PDF: both versions
// with their files and fingerprints, the outputs whose behaviour changed
// first (old and new trip terms side by side), then the functions, the
// bindings and the blocks, the test-plan steps to repeat, a sign-off box.
#pragma once

#include "review/configuration_changes.h"
#include "review/configuration_report.h"

struct ChangesOrigin {
    Text oldFile;
    Text oldFingerprint;
    Text newFile;
    Text newFingerprint;
    Text dateTime;
    Text programVersion;
    // The steps of the new version's test plan to repeat; none when no plan was made.
    std::optional<std::vector<std::size_t>> retest;
};

// «изменилось», «то же», «добавлен», «удалён».
Text BehaviourText(Behaviour behaviour);

ConfigurationReport BuildChangesReport(const ConfigurationChanges& changes, const ChangesOrigin& origin);
