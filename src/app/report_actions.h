// "Отчёт" on the tool bar: the printed configuration of the last clean
// generation, or its «Программа и протокол испытаний», in a print preview
// (and from there to a printer) or saved as a PDF file.
#pragma once

#include "app/command_runner.h"

#include "review/configuration_report.h"
#include "review/test_protocol.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

class ReportActions : public QObject {
    Q_OBJECT
public:
    using PathChooser = std::function<std::optional<std::filesystem::path>()>;
    using ResultsOf = std::function<StepResults(const Text& fingerprint)>;

    ReportActions(CommandRunner& runner, QWidget& window);

    void preview();
    void savePdf();
    void previewTestProtocol();
    void saveTestProtocolPdf();
    // Where "Сохранить в PDF…" writes; by default a file dialog.
    void setPdfPathChooser(PathChooser chooser) { choosePdfPath_ = std::move(chooser); }
    // The ticks of the test plan the protocol carries; by default none.
    void setStepResults(ResultsOf resultsOf) { resultsOf_ = std::move(resultsOf); }

private:
    // The document of the project, or none after a message saying why there is none.
    using Build = std::function<std::optional<ConfigurationReport>(const Project&, UserDialogs&)>;
    using Write = void (*)(const ConfigurationReport&, const std::filesystem::path&);
    void previewDocument(const QString& title, const Build& build);
    void saveDocumentPdf(const QString& title, const Build& build, Write write);
    std::optional<ConfigurationReport> configurationReport(const Project& project, UserDialogs& dialogs) const;
    std::optional<ConfigurationReport> testProtocol(const Project& project, UserDialogs& dialogs) const;

    CommandRunner& runner_;
    QWidget& window_;
    PathChooser choosePdfPath_;
    ResultsOf resultsOf_;
};
