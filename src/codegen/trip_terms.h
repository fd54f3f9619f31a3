// What a generated block will do, read off the image that is written: for
// every bound output, the minimal sum of products of its source over the
// block's inputs (sensors, discrete inputs and breaker-failure results),
// derived by running the decoded image on decision diagrams by operand code.
#pragma once

#include "model/project.h"

#include <vector>

struct OutputTripTerms {
    std::size_t output = 0; // 0 for output 1, 1 for output 2
    Text cell;              // "POP1", "SOT2", …
    Text source;
    // Each term a list of input names, in list order; the terms by size,
    // then by their names. Empty when the output never trips.
    std::vector<std::vector<Text>> terms;
    bool complete = true; // false when there are more terms than are listed (none listed then)
};

constexpr std::size_t kMaxTripTerms = 4096;

// The bound outputs of block `blockIndex`, from its image (codeLength words,
// decoded against the project's function slot table); none when the block
// has no image or its image is no program.
std::vector<OutputTripTerms> TripTermsOfBlock(const Project& project, std::size_t blockIndex);

// What the image of block `blockIndex` stores into the Т-вход and М-вход
// registers of breaker-failure function number `number` (TUR, then MUR, as
// `cell`; `output` 0 for the Т-вход, 1 for the М-вход): the registers it
// stores, none when it stores neither or has no image.
std::vector<OutputTripTerms> BreakerFailureRegisterTerms(const Project& project, std::size_t blockIndex, long number);

// «ВОД 001 · ВОД 002 + МТЗ 003»; "0" for no term, "1" for the empty term.
Text TripTermsText(const OutputTripTerms& terms);
