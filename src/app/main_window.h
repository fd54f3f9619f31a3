// The main window: owns the project, its file and edit history, the function
// editor's state and the dialogs; shows the project on four pages under a
// tool bar and runs every command of the pages, the tool bar and the
// function editor. Opening, saving and importing replace or store the whole
// project and are its own, as are undo and redo.
#pragma once

#include "app/command_runner.h"
#include "app/write_page_widget.h"

#include "logic/function_editor.h"
#include "model/project_history.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <optional>

class CheckPageWidget;
class LogicPageWidget;
class QAction;
class RecentProjectsMenu;
class ReportActions;
class StructurePageWidget;
class TAboutBox;
class TForm1;
class QToolBar;

class TForm2 : public QMainWindow, public CommandRunner {
    Q_OBJECT
public:
    // Without dialogs the window shows real message boxes and file dialogs.
    explicit TForm2(std::unique_ptr<UserDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm2() override;

    const Project& project() const { return project_; }
    // The project file the project was opened from or last saved to.
    const std::optional<std::filesystem::path>& projectFile() const { return projectFile_; }
    void setBridgeFactory(WritePageWidget::BridgeFactory factory) { writePage_->setBridgeFactory(std::move(factory)); }
    TForm1* functionEditor() const { return functionEditor_; }
    TAboutBox* aboutBox() const { return aboutBox_; }
    ReportActions* reportActions() const { return reportActions_; }

    // The file given on the command line: a project file is opened, anything
    // else imported as a structure description. What fails leaves the empty
    // start project, with the usual message.
    void openAtStart(const std::filesystem::path& file);

    void runCommand(const Command& command) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Import = bool (*)(Project&, const std::filesystem::path&, MessageSink&);
    using HistoryStep = bool (ProjectHistory::*)(Project&, std::optional<std::filesystem::path>&);

    void buildToolBar();
    void addReportButton(QToolBar& toolBar);

    // Commands
    void openProject();
    void openRecentProject(const std::filesystem::path& file);
    // Saves onto the project's file, or asks for one (always for "Сохранить
    // как…"). True when the project was saved.
    bool saveProject(bool chooseFile);
    // Runs an import; whatever it left in the project is shown, also when
    // the general error report stopped it part-way.
    void runImport(Import import);
    // Inside a command: imports the file; the project has no file afterwards.
    void runImportOf(Project& project, const std::filesystem::path& file, Import import, UserDialogs& dialogs);
    // Undo or redo: the project and its file as they were before or after a step.
    void stepThroughHistory(HistoryStep step);

    // Inside a command: opens the file and makes it the project's file.
    void openProjectFile(Project& project, const std::filesystem::path& file, UserDialogs& dialogs);
    // Asks «Сохранить изменения в проекте …?» when the work is not saved;
    // true when the project may be replaced or the window closed.
    bool maySetProjectAside();

    // After the project reset that begins an import or an open.
    void showNewProject();
    // Every page from the project as it is now.
    void showProject();
    // The one refresh after every command (undo and redo are commands too):
    // what the pages show of the project's generation and the function
    // program in view follow the project as it is now.
    void followProject();
    // The title with the project's name and its unsaved mark, and the undo and redo buttons.
    void showProjectState();

    Project project_;
    std::optional<std::filesystem::path> projectFile_;
    ProjectHistory history_;
    FunctionEditorState editorState_;
    std::unique_ptr<UserDialogs> dialogs_;
    TForm1* functionEditor_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    StructurePageWidget* structurePage_ = nullptr;
    LogicPageWidget* logicPage_ = nullptr;
    WritePageWidget* writePage_ = nullptr;
    CheckPageWidget* checkPage_ = nullptr;
    ReportActions* reportActions_ = nullptr;
    RecentProjectsMenu* recentProjects_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
};
