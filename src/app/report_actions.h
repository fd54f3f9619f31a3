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

class QMainWindow;

class ReportActions : public QObject {
    Q_OBJECT
public:
    using ProjectFileSource = std::function<std::optional<std::filesystem::path>()>;
    using ResultsOf = std::function<StepResults(const Text& fingerprint)>;

    // The documents name the project file `projectFile` gives; the status
    // line of `window` says where a PDF file went.
    ReportActions(CommandRunner& runner, QMainWindow& window, ProjectFileSource projectFile);

    void preview();
    // "Сохранить в PDF…": the file is chosen with the project's name and
    // today's date in the project's folder offered first.
    void savePdf();
    void previewTestProtocol();
    void saveTestProtocolPdf();
    // The ticks of the test plan the protocol carries; by default none.
    void setStepResults(ResultsOf resultsOf) { resultsOf_ = std::move(resultsOf); }

private:
    // The document of the project, or none after a message saying why there is none.
    using Build = std::function<std::optional<ConfigurationReport>(const Project&, UserDialogs&)>;
    using Write = void (*)(const ConfigurationReport&, const std::filesystem::path&);
    void previewDocument(const QString& title, const Build& build);
    void saveDocumentPdf(PrintedDocumentKind kind, const Build& build, Write write);
    ReportOrigin origin() const;
    std::optional<ConfigurationReport> configurationReport(const Project& project, UserDialogs& dialogs) const;
    std::optional<ConfigurationReport> testProtocol(const Project& project, UserDialogs& dialogs) const;

    CommandRunner& runner_;
    QMainWindow& window_;
    ProjectFileSource projectFile_;
    ResultsOf resultsOf_;
};
