// Program lines with their operand names numbered, each distinct name once,
// and an algebra over those numbers that asks the algebra over names about
// each name only once: an interpreter run then neither copies nor looks up
// names line by line.
#pragma once

#include "program/instruction.h"
#include "program/program_text.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct NumberedProgram {
    std::vector<Instruction<std::uint32_t>> instructions; // 0 for no operand
    std::vector<Text> names;                              // by number
    std::optional<Text> badLine; // the first line that is no instruction; then nothing else is set
};

NumberedProgram NumberProgram(const ProgramText& lines);

template <class Algebra>
class NumberedAlgebra {
public:
    using Value = typename Algebra::Value;

    NumberedAlgebra(Algebra& algebra, const std::vector<Text>& names)
        : algebra_(algebra), names_(names), inputs_(names.size())
    {
    }

    Value constant(bool value) { return algebra_.constant(value); }
    template <class A, class B>
    Value both(A&& a, B&& b)
    {
        return algebra_.both(std::forward<A>(a), std::forward<B>(b));
    }
    template <class A, class B>
    Value either(A&& a, B&& b)
    {
        return algebra_.either(std::forward<A>(a), std::forward<B>(b));
    }
    template <class A>
    Value invert(A&& a)
    {
        return algebra_.invert(std::forward<A>(a));
    }
    std::optional<Value> input(std::uint32_t cell)
    {
        auto& answer = inputs_[cell];
        if (!answer)
            answer.emplace(algebra_.input(names_[cell]));
        return *answer;
    }

private:
    Algebra& algebra_;
    const std::vector<Text>& names_;
    std::vector<std::optional<std::optional<Value>>> inputs_; // outer: asked yet
};
