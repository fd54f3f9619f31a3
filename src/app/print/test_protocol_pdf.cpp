/*
 * Writes the test protocol exactly as the configuration report is written.
 */
#include "app/print/test_protocol_pdf.h"

#include "app/print/report_pdf.h"

void WriteTestProtocolPdf(const ConfigurationReport& protocol, const std::filesystem::path& path)
{
    WriteConfigurationReportPdf(protocol, path);
}
