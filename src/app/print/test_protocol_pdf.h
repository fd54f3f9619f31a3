// «Программа и протокол испытаний» as a PDF file, laid out as the printed
// report is.
#pragma once

#include "review/configuration_report.h"

#include <filesystem>

// Written whole or not at all: into a temporary beside the file, which
// replaces the file only once it is complete. Needs a QGuiApplication.
// Throws std::runtime_error naming the file when it cannot be written.
void WriteTestProtocolPdf(const ConfigurationReport& protocol, const std::filesystem::path& path);
