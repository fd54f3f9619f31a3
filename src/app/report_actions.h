// "Отчёт" on the tool bar: the printed configuration of the last clean
// generation, in a print preview (and from there to a printer) or saved as a
// PDF file.
#pragma once

#include "app/command_runner.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

class ReportActions : public QObject {
    Q_OBJECT
public:
    using PathChooser = std::function<std::optional<std::filesystem::path>()>;

    ReportActions(CommandRunner& runner, QWidget& window);

    void preview();
    void savePdf();
    // Where "Сохранить в PDF…" writes; by default a file dialog.
    void setPdfPathChooser(PathChooser chooser) { choosePdfPath_ = std::move(chooser); }

private:
    CommandRunner& runner_;
    QWidget& window_;
    PathChooser choosePdfPath_;
};
