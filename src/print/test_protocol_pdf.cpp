/*
 * Writes a test protocol by rendering to path + ".writing" and then renaming over path. A failed
 * write therefore leaves nothing half written under the final name, and every failure becomes one
 * runtime_error carrying the same message.
 */
#include "print/test_protocol_pdf.h"

#include "print/report_pdf.h"

#include <stdexcept>

void WriteTestProtocolPdf(const ConfigurationReport& protocol, const std::filesystem::path& path)
{
    const std::string failure = "Ошибка! Не удалось записать протокол испытаний в файл «" + path.string() + "»";
    std::error_code error;
    // The error code is ignored because a path that does not exist is simply not a folder.
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(failure + ": это папка");
    std::filesystem::path partial = path;
    partial += ".writing";
    try {
        WriteConfigurationReportPdf(protocol, partial);
        std::filesystem::rename(partial, path);
    } catch (const std::exception&) {
        // The non-throwing remove cannot replace the failure being reported; the original
        // exception's text is dropped.
        std::filesystem::remove(partial, error);
        throw std::runtime_error(failure);
    }
}
