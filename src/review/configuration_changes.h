// What a new version of a configuration changes against an older one: the
// blocks, the functions and the bindings as texts, and for every bound output
// of either version its behaviour, read off the generated images as trip
// terms. Terms are compared by what their inputs are (the block, the input
// and its description line), not by their names, so that a readdressing or a
// renumbered function with the same logic behaves the same.
#pragma once

#include "model/project.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class Behaviour { same, changed, added, removed };

// "same", "changed", "added", "removed".
Text BehaviourName(Behaviour behaviour);

// One version of a bound output.
struct OutputVersion {
    Text source;
    // Each term a list of input names, as the version names them.
    std::vector<std::vector<Text>> tripTerms;
    // False when the image gave no full list of terms: the output is never
    // taken to behave the same then.
    bool complete = true;
    Text tripTermsText; // «ВОД 001 · ВОД 002 + МТЗ 003»
};

struct OutputChange {
    Text block;
    std::size_t output = 1; // 1 or 2
    Text text;              // the output's description line, trimmed
    // The block's address in each version; none where the version has no such block.
    std::optional<std::uint8_t> oldAddress;
    std::optional<std::uint8_t> newAddress;
    // None where the output is not bound in that version.
    std::optional<OutputVersion> before;
    std::optional<OutputVersion> after;
    Behaviour behaviour = Behaviour::same;
};

struct BlockChange {
    Text name;
    std::optional<std::uint8_t> oldAddress; // none: added
    std::optional<std::uint8_t> newAddress; // none: removed
    bool readdressed = false;
    bool textsChanged = false; // type, inputs or outputs described otherwise
};

enum class TextChange { added, removed, changed };

// "added", "removed", "changed".
Text TextChangeName(TextChange change);

struct FunctionChange {
    Text name;
    TextChange change = TextChange::changed;
    Text oldText; // "" when added
    Text newText; // "" when removed
};

struct BindingChange {
    Text block;
    std::size_t output = 1;
    Text text;
    Text oldSource; // "" when unbound
    Text newSource;
};

struct ConfigurationChanges {
    std::vector<BlockChange> blocks;       // old block-table order, then the added ones
    std::vector<FunctionChange> functions; // old list order, then the added ones
    std::vector<BindingChange> bindings;   // in the order of the outputs
    // Every output bound in either version: by block (old block-table order,
    // then the added blocks), then output number.
    std::vector<OutputChange> outputs;

    bool behavesTheSame() const;
};

// Both projects must come from a clean generation of the project as it is
// (ReportUnavailableReason gives none), so that their images are what would
// be written.
// An output is matched by its block's name and its output number; where a
// name is not unique in either version, by the block's address.
ConfigurationChanges CompareConfigurations(const Project& before, const Project& after);

// The outputs whose behaviour is not the same, first; then the others.
std::vector<const OutputChange*> OutputsChangedFirst(const ConfigurationChanges& changes);

// A step of the new version's commissioning test plan, as the comparison
// needs it: its number and the outputs its purpose names.
struct PlanStepOutputs {
    std::size_t number = 0;
    struct Output {
        std::uint8_t address = 0;
        std::size_t output = 1; // 1 or 2
    };
    std::vector<Output> outputs;
};

// The numbers of the steps that name an output (by its new address and
// number) whose behaviour is not the same, in plan order.
std::vector<std::size_t> RetestSteps(const std::vector<PlanStepOutputs>& plan, const ConfigurationChanges& changes);

// The steps of the new version's commissioning test plan to repeat: those
// whose purpose names an output that does not behave the same; none when
// the new version has no plan (a plan past its limits).
std::optional<std::vector<std::size_t>> RetestStepsOfNewVersion(const Project& newVersion,
                                                                const ConfigurationChanges& changes);
