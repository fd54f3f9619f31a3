// The main window: owns the project, the function editor's state and the
// dialogs; shows the project on three pages under a tool bar and runs every
// command of the pages, the tool bar and the function editor. Opening,
// saving and importing replace or store the whole project and are its own.
#pragma once

#include "app/command_runner.h"
#include "app/write_page_widget.h"

#include "logic/function_editor.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>

class CheckPageWidget;
class LogicPageWidget;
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
    void setBridgeFactory(WritePageWidget::BridgeFactory factory) { writePage_->setBridgeFactory(std::move(factory)); }
    TForm1* functionEditor() const { return functionEditor_; }
    TAboutBox* aboutBox() const { return aboutBox_; }
    ReportActions* reportActions() const { return reportActions_; }

    void runCommand(const Command& command) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Import = bool (*)(Project&, const std::filesystem::path&, MessageSink&);

    void buildToolBar();
    void addReportButton(QToolBar& toolBar);

    // Commands
    void openProject();
    void saveProject();
    // Runs an import; whatever it left in the project is shown, also when
    // the general error report stopped it part-way.
    void runImport(Import import);

    void showNewProject();

    Project project_;
    FunctionEditorState editorState_;
    std::unique_ptr<UserDialogs> dialogs_;
    TForm1* functionEditor_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    StructurePageWidget* structurePage_ = nullptr;
    LogicPageWidget* logicPage_ = nullptr;
    WritePageWidget* writePage_ = nullptr;
    CheckPageWidget* checkPage_ = nullptr;
    ReportActions* reportActions_ = nullptr;
};
