// "Отчёт" on the tool bar: the printed configuration of the last clean
// generation, in a print preview (and from there to a printer) or saved as a
// PDF file.
#pragma once

#include "app/command_runner.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

class QMainWindow;

class ReportActions : public QObject {
    Q_OBJECT
public:
    using ProjectFileSource = std::function<std::optional<std::filesystem::path>()>;

    // The report names the project file `projectFile` gives; the status line
    // of `window` says where a PDF file went.
    ReportActions(CommandRunner& runner, QMainWindow& window, ProjectFileSource projectFile);

    void preview();
    // "Сохранить в PDF…": the file is chosen with the project's name and
    // today's date in the project's folder offered first.
    void savePdf();

private:
    CommandRunner& runner_;
    QMainWindow& window_;
    ProjectFileSource projectFile_;
};
