// A function together with every function its program has to compute: the
// functions named by AND and OR arguments and by breaker-failure inputs that
// are AND or OR functions, recursively. A breaker-failure function named as
// an argument is computed too (its registers stored); one named as the input
// of another breaker-failure function is only read, as the device register
// it is. Each name is looked up among the entries before the one that names
// it, the way the function editor builds the list.
#pragma once

#include "logic/function_definition.h"
#include "model/project.h"
#include "program/operand_names.h"

#include <memory>
#include <optional>
#include <vector>

using ParsedFunction = FunctionDefinition;

struct FunctionClosure {
    // Every function needed, each after the functions it uses; the function
    // itself last. Shared with the parsed entries, not copied.
    std::vector<std::shared_ptr<const ParsedFunction>> functions;
    const ParsedFunction& function() const { return *functions.back(); }
};

struct ClosureLookup {
    std::optional<FunctionClosure> closure;
    Text missingName; // the first name not found, when closure is none
};

// The parsed entries of one function list, kept while the list's texts stay
// as they are, so that collecting many closures parses each entry once.
class ParsedEntries {
public:
    explicit ParsedEntries(const std::vector<FunctionEntry>& functions) : functions_(functions) {}
    const std::shared_ptr<const ParsedFunction>& at(std::size_t index);

private:
    const std::vector<FunctionEntry>& functions_;
    std::vector<std::shared_ptr<const ParsedFunction>> parsed_;
};

// Throws FunctionTextError (a std::invalid_argument) for an entry whose
// text defines no function.
ClosureLookup CollectFunctionClosure(const std::vector<FunctionEntry>& functions, const Text& name);
ClosureLookup CollectFunctionClosure(ParsedEntries& entries, const std::vector<FunctionEntry>& functions,
                                     const Text& name);
