// The report as a PDF file: A4, real text with embedded fonts, so that every
// word can be selected and searched.
#pragma once

#include "review/configuration_report.h"

#include <filesystem>

// Needs a QGuiApplication (EnsureGuiApplication gives one without a display).
// Rendered into a temporary beside the file, then moved into place: a failed
// write leaves the earlier file, or none, never a broken one. Throws
// std::runtime_error, naming the file and why in Russian, when it cannot be written.
void WriteConfigurationReportPdf(const ConfigurationReport& report, const std::filesystem::path& path);
