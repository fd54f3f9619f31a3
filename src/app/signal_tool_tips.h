// Where each entry of a signal list comes from, as the entry's tool tip: the
// block, its address and the input or output line of the structure
// description.
#pragma once

#include "model/project.h"

class QListWidget;

enum class SignalListKind { inputs, outputs };

// For every entry of a list filled in the project's order (the sensor, the
// discrete-input or the output list).
void SetOriginToolTips(QListWidget* list, const Project& project, SignalListKind kind);
