// The device offline: one combination of the inputs (every sensor, discrete
// input and breaker-failure result by name) run through the generated block
// images on the one-bit machine, the same words that are written.
#pragma once

#include "model/project.h"

#include <functional>
#include <map>
#include <vector>

struct SimulatedOutput {
    std::size_t blockIndex = 0;
    std::size_t output = 0; // 0 for output 1, 1 for output 2
    Text cell;              // "POP1", "SOT2", …
    Text source;
    bool value = false;
};

struct Simulation {
    // Every bound output of every block with an image, in block-table order.
    std::vector<SimulatedOutput> outputs;
    // Every usable function by name. The images hold only what their outputs
    // need, so a function's value is worked out from the function texts
    // over the same inputs (the check before the device proved the images
    // agree with them).
    std::map<Text, bool> functions;
};

// inputValue: the value of a sensor, a discrete input or a breaker-failure
// function's result, by name. The images are decoded against the project's
// function slot table; a block whose image is no program gives no outputs.
Simulation SimulateProject(const Project& project, const std::function<bool(const Text& name)>& inputValue);

// The names the inputs go by: every sensor and discrete input of the lists,
// and every usable breaker-failure function, each once, in list order.
std::vector<Text> SimulationInputs(const Project& project);
