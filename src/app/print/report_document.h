// The report laid out: one text document of tables, paginated for a printer
// or a PDF file, each page with a footer that names the fingerprint and the
// page.
#pragma once

#include "review/configuration_report.h"

class QPagedPaintDevice;

// Paints every page of the report onto the device (a QPdfWriter, or the
// QPrinter of a print preview), which is set up with its page layout.
// Throws std::runtime_error when the device cannot be painted on.
void PaintConfigurationReport(const ConfigurationReport& report, QPagedPaintDevice& device);
