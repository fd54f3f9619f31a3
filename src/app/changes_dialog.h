// The window of a comparison, «Изменения конфигурации»: the facts of both
// versions, then each section of the changes as a table, in the order the
// core gives them (the outputs whose behaviour changed first); it saves the
// same content as a PDF file in the printed report's style, or prints it.
#pragma once

#include "review/configuration_report.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class ChangesDialog : public QDialog {
    Q_OBJECT
public:
    using PathChooser = std::function<std::optional<std::filesystem::path>()>;

    ChangesDialog(ConfigurationReport report, PathChooser choosePdfPath, QWidget* parent);

    const ConfigurationReport& report() const { return report_; }
    void savePdf();
    void preview();

private:
    ConfigurationReport report_;
    PathChooser choosePdfPath_;
};
