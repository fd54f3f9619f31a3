// "Сравнить…" on the tool bar: the project as it is, generated clean,
// compared with a project file the engineer picks or with the configuration
// last written completely into the device from this computer. The result
// shows in a window of its own («Изменения конфигурации»), which prints.
#pragma once

#include "app/command_runner.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>

class ChangesDialog;
class QToolBar;
class QWidget;
struct ConfigurationReport;

class CompareActions : public QObject {
    Q_OBJECT
public:
    using PathChooser = std::function<std::optional<std::filesystem::path>()>;

    CompareActions(CommandRunner& runner, QWidget& window);

    void compareWithProjectFile();
    void compareWithLastWrite();
    // Where the result window's "Сохранить в PDF…" writes; by default a file dialog.
    void setPdfPathChooser(PathChooser chooser) { choosePdfPath_ = std::move(chooser); }
    // The window of the last comparison, while it is open.
    ChangesDialog* lastResult() const;

private:
    void compareWith(const std::function<std::optional<std::filesystem::path>(UserDialogs&)>& chooseOlder);

    CommandRunner& runner_;
    QWidget& window_;
    PathChooser choosePdfPath_;
};

// The tool bar's "Сравнить…" button (a click compares with a project file;
// its menu also with the last write), with its actions.
CompareActions* AddCompareButton(CommandRunner& runner, QWidget& window, QToolBar& toolBar);
