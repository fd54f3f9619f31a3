// What a breaker-failure result in a trip term stands for: the device
// computes it from the Т-вход and М-вход values that the images store into
// its TUR and MUR registers, so the engineer reads those values' own terms
// beside it; a Tarvel delay line (М-вход "C001") says what that constant means.
#pragma once

#include "codegen/trip_terms.h"
#include "model/project.h"

#include <vector>

// One line for each breaker-failure result named in `terms`: «U003 — УРОВ1 в
// устройстве: Т-вход A002 (TUR0) = ВОД 001 · ВОД 002; М-вход ЗМН 002 (MUR0)
// = ЗМН 002.», read off the image of `blockIndex` or, when that image does
// not store the registers, of the first generated block that does.
std::vector<Text> BreakerFailureNotes(const Project& project, std::size_t blockIndex, const OutputTripTerms& terms);

// The usable breaker-failure functions whose Т-вход and М-вход registers no
// generated image stores: the device never computes them.
std::vector<Text> BreakerFailureFunctionsNotWritten(const Project& project);
