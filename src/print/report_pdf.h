// The report as a PDF file: A4, real text with embedded fonts, so that every
// word can be selected and searched.
#pragma once

#include "review/configuration_report.h"

#include <filesystem>

// Needs a QGuiApplication (EnsureGuiApplication gives one without a display). Throws
// std::runtime_error, naming the file, when it cannot be written.
void WriteConfigurationReportPdf(const ConfigurationReport& report, const std::filesystem::path& path);
