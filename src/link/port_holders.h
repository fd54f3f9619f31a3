// Who else holds a serial device open: the processes other than this one
// whose open files include it, as far as this user may look into /proc (all
// of them for root). This process is never named: it is the one asking.
#pragma once

#include "text/text.h"

#include <optional>
#include <string>
#include <vector>

struct PortHolder {
    int pid = 0;
    std::string command; // the process's name, as in /proc/PID/comm
};

std::vector<PortHolder> ProcessesHolding(const std::string& devicePath);

// "Порт P занят: его держит открытым программа «X» (PID n). …", or that
// another program holds it when none can be seen.
Text PortBusyDetail(const std::string& devicePath, const std::vector<PortHolder>& holders);

// Why the port cannot be taken now: held open by a program this user can
// see, or by one (of any user) that holds it exclusively or locked, as a
// write of this program does. None when it is free or cannot be looked at.
std::optional<Text> PortInUse(const std::string& devicePath);
