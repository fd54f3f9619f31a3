/*
 * Implements the main window, which builds the tool bar, the four pages, the hidden function
 * editor and the about box. Every change to the project passes through runCommand. It refuses to
 * run while a write is in progress, runs the command on `project_`, reports any exception and
 * re-shows the pages. It then records one history step and refreshes the title, the undo and redo
 * buttons and the pages. Opening, saving, importing, undo and redo are commands themselves.
 * Opening and importing first ask maySetProjectAside, as closing does. While a write runs, a
 * handler disables everything but the write page.
 */
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/app_text.h"
#include "app/check_page_widget.h"
#include "app/compare_actions.h"
#include "app/function_editor.h"
#include "app/icons.h"
#include "app/logic_page_widget.h"
#include "app/object_names.h"
#include "app/qt_user_dialogs.h"
#include "app/recent_projects_menu.h"
#include "app/report_actions.h"
#include "app/structure_page_widget.h"

#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "model/user_dialogs.h"
#include "persist/project_names.h"
#include "persist/project_open.h"
#include "persist/project_save.h"

#include <QCloseEvent>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <exception>

TForm2::TForm2(std::unique_ptr<UserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), project_(MakeStartProject()), dialogs_(std::move(dialogs))
{
    // A caller may pass its own dialogs. With none, Qt dialogs parented to this window are used.
    if (!dialogs_)
        dialogs_ = std::make_unique<QtUserDialogs>(this);
    setObjectName(QString::fromLatin1(ObjectName::MainWindow));
    setWindowTitle(QStringLiteral("mini_Tarvel"));

    // The editor must exist before the logic page, which keeps a reference to it. The destructor
    // deletes it ahead of the other children.
    functionEditor_ = new TForm1(this);
    functionEditor_->hide();
    aboutBox_ = new TAboutBox(this);
    aboutBox_->hide();

    // The tool bar must follow the about box, which it connects to. It must also come before
    // showProjectState, which uses the undo and redo actions it creates.
    buildToolBar();

    structurePage_ = new StructurePageWidget(*this);
    logicPage_ = new LogicPageWidget(*this, editorState_, *functionEditor_);
    writePage_ = new WritePageWidget(*this);
    // The structure page's import buttons take the same path as the tool bar's.
    connect(structurePage_, &StructurePageWidget::importDiagramRequested, this,
            [this] { runImport(&ImportDiagramFile); });
    connect(structurePage_, &StructurePageWidget::importTarvelRequested, this,
            [this] { runImport(&ImportTarvelFile); });

    auto* pageControl = new QTabWidget;
    pageControl->setObjectName(QString::fromLatin1(ObjectName::PageControl));
    pageControl->setUsesScrollButtons(false);
    pageControl->addTab(structurePage_, QStringLiteral("Структура"));
    pageControl->addTab(logicPage_, QStringLiteral("Логика"));
    pageControl->addTab(writePage_, QStringLiteral("Запись\\Чтение"));
    checkPage_ = new CheckPageWidget(*this);
    pageControl->addTab(checkPage_, QStringLiteral("Проверка"));
    pageControl->setMinimumSize(800, 480);
    pageControl->setCurrentIndex(0);

    // Below the tab widget's 800×480 minimum, the window shows scroll bars instead of clipping the
    // pages.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(pageControl);
    setCentralWidget(scroll);
    statusBar()->setObjectName(QString::fromLatin1(ObjectName::StatusBar));
    showProjectState();

    // While a write runs, every command but "Остановить" waits, visibly.
    connect(writePage_, &WritePageWidget::writingChanged, this, [this, pageControl](bool writing) {
        // The write page stays enabled because it holds "Остановить".
        for (int i = 0; i < pageControl->count(); ++i)
            if (pageControl->widget(i) != writePage_)
                pageControl->widget(i)->setEnabled(!writing);
        auto* toolBar = findChild<QToolBar*>(QString::fromLatin1(ObjectName::ToolBar));
        toolBar->setEnabled(!writing);
        functionEditor_->setEnabled(!writing);
        // Their shortcuts too: no undo, open or save under a running write.
        for (QAction* action : toolBar->actions())
            action->setEnabled(!writing);
        // "Сохранить как…" lives in the window's actions and the save menu, not in the tool bar,
        // so it is switched separately.
        findChild<QAction*>(QString::fromLatin1(ObjectName::SaveProjectAsAction))->setEnabled(!writing);
        // The enabled state of undo and redo also depends on isWriting, so it is worked out again.
        showProjectState();
    });
}

TForm2::~TForm2()
{
    // The editor tells the logic page when it closes, and the page writes
    // into editorState_: let that happen while editorState_ lives.
    delete functionEditor_;
}

void TForm2::runCommand(const Command& command)
{
    // While a write runs, the window repaints and answers, but nothing may
    // change the project under it or start a second write.
    if (writePage_->isWriting())
        return;
    try {
        // The command changes `project_` in place and may throw part-way.
        command(project_, *dialogs_);
    } catch (const std::exception& error) {
        ShowErrorReport(*dialogs_, FromUtf8(error.what()));
        showProject(); // what the command left half-way, and no list out of step with it
    } catch (...) {
        // Exceptions not derived from std::exception get a fixed text.
        ShowErrorReport(*dialogs_, u"Unknown error");
        showProject();
    }
    // Every change of the work is one step to undo, a failed command's too.
    history_.commandEnded(project_, projectFile_);
    // This runs after commandEnded, so the title's modified mark and the undo button already count
    // this command's step.
    showProjectState();
    followProject();
}

void TForm2::buildToolBar()
{
    // The writingChanged handler finds the tool bar by this object name.
    auto* toolBar = addToolBar(QString::fromLatin1(ObjectName::ToolBar));
    toolBar->setObjectName(QString::fromLatin1(ObjectName::ToolBar));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));

    auto addButton = [toolBar](const char* objectName, IconKind icon, const QString& toolTip) {
        QAction* action = toolBar->addAction(MakeIcon(icon), QString());
        action->setToolTip(toolTip);
        // The object name is set on the tool button, which is found again by it to set the popup
        // mode.
        toolBar->widgetForAction(action)->setObjectName(QString::fromLatin1(objectName));
        return action;
    };
    QAction* open = addButton(ObjectName::OpenProjectTool, IconKind::OpenProject, QStringLiteral("Открыть проект"));
    QAction* save = addButton(ObjectName::SaveProjectTool, IconKind::SaveProject, QStringLiteral("Сохранить проект"));
    toolBar->addSeparator();
    QAction* importDiagram =
        addButton(ObjectName::ImportDiagramTool, IconKind::ImportDiagram, QStringLiteral("Импорт структуры Visio"));
    QAction* importTarvel =
        addButton(ObjectName::ImportTarvelTool, IconKind::ImportTarvel, QStringLiteral("Импорт структуры Tarvel"));
    toolBar->addSeparator();
    undoAction_ = addButton(ObjectName::UndoTool, IconKind::Undo, QStringLiteral("Отменить (Ctrl+Z)"));
    redoAction_ = addButton(ObjectName::RedoTool, IconKind::Redo, QStringLiteral("Повторить (Ctrl+Y)"));
    toolBar->addSeparator();
    QAction* about = addButton(ObjectName::AboutTool, IconKind::About, QString());

    // The recent projects on the open button's arrow, "Сохранить как…" on the save button's.
    recentProjects_ = new RecentProjectsMenu(this);
    open->setMenu(recentProjects_);
    auto* saveMenu = new QMenu(this);
    QAction* saveAs = saveMenu->addAction(QStringLiteral("Сохранить как…"));
    saveAs->setObjectName(QString::fromLatin1(ObjectName::SaveProjectAsAction));
    save->setMenu(saveMenu);
    addAction(saveAs); // its shortcut works while the menu is closed
    for (const char* button : {ObjectName::OpenProjectTool, ObjectName::SaveProjectTool})
        toolBar->findChild<QToolButton*>(QString::fromLatin1(button))->setPopupMode(QToolButton::MenuButtonPopup);

    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    connect(open, &QAction::triggered, this, &TForm2::openProject);
    connect(recentProjects_, &RecentProjectsMenu::openRequested, this,
            [this](const QString& file) { openRecentProject(file.toStdString()); });
    connect(save, &QAction::triggered, this, [this] { saveProject(false); });
    connect(saveAs, &QAction::triggered, this, [this] { saveProject(true); });
    connect(importDiagram, &QAction::triggered, this, [this] { runImport(&ImportDiagramFile); });
    connect(importTarvel, &QAction::triggered, this, [this] { runImport(&ImportTarvelFile); });
    // The member pointer selects undo or redo, and both run as ordinary commands.
    connect(undoAction_, &QAction::triggered, this, [this] { stepThroughHistory(&ProjectHistory::undo); });
    connect(redoAction_, &QAction::triggered, this, [this] { stepThroughHistory(&ProjectHistory::redo); });
    connect(about, &QAction::triggered, aboutBox_, &TAboutBox::showNonModal);
    addReportButton(*toolBar);
    AddCompareButton(*this, *this, *toolBar);
}

// "Отчёт": a click shows the print preview; its menu also saves a PDF file.
void TForm2::addReportButton(QToolBar& toolBar)
{
    // The file is read through a lambda, so a report always gets the current `projectFile_`.
    reportActions_ = new ReportActions(*this, *this, [this] { return projectFile_; });
    toolBar.addSeparator();
    QAction* report = toolBar.addAction(QStringLiteral("Отчёт"));
    report->setToolTip(
        QStringLiteral("Отчёт о конфигурации: предварительный просмотр, печать, PDF; программа и протокол испытаний"));
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(report));
    button->setObjectName(QString::fromLatin1(ObjectName::ReportTool));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    QAction* preview = menu->addAction(QStringLiteral("Предварительный просмотр и печать…"));
    QAction* savePdf = menu->addAction(QStringLiteral("Сохранить в PDF…"));
    menu->addSeparator();
    QAction* protocolPreview = menu->addAction(QStringLiteral("Программа и протокол испытаний: просмотр и печать…"));
    QAction* protocolPdf = menu->addAction(QStringLiteral("Программа и протокол испытаний в PDF…"));
    // `checkPage_` is read only when the lambda runs, which is after the constructor has created
    // it.
    reportActions_->setStepResults([this](const Text& fingerprint) { return checkPage_->stepResults(fingerprint); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(report, &QAction::triggered, reportActions_, &ReportActions::preview);
    connect(preview, &QAction::triggered, reportActions_, &ReportActions::preview);
    connect(savePdf, &QAction::triggered, reportActions_, &ReportActions::savePdf);
    connect(protocolPreview, &QAction::triggered, reportActions_, &ReportActions::previewTestProtocol);
    connect(protocolPdf, &QAction::triggered, reportActions_, &ReportActions::saveTestProtocolPdf);
}

void TForm2::openProject()
{
    // The save question comes before the command. Cancelling it records no step.
    if (!maySetProjectAside())
        return;
    runCommand([this](Project& project, UserDialogs& dialogs) {
        if (const auto chosen = dialogs.chooseProjectToOpen())
            openProjectFile(project, *chosen, dialogs);
    });
}

void TForm2::openRecentProject(const std::filesystem::path& file)
{
    if (!maySetProjectAside())
        return;
    // `file` is captured by reference; runCommand calls the lambda before returning, while the
    // argument still lives.
    runCommand([this, &file](Project& project, UserDialogs& dialogs) {
        std::error_code error;
        // The error_code overload does not throw, so a path that cannot be examined counts as
        // missing. Such an entry is dropped from the recent list.
        if (!std::filesystem::is_regular_file(file, error)) {
            ShowFileDoesNotExist(dialogs, file);
            recentProjects_->forget(file);
            return;
        }
        openProjectFile(project, file, dialogs);
    });
}

void TForm2::openAtStart(const std::filesystem::path& file)
{
    runCommand([this, &file](Project& project, UserDialogs& dialogs) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            ShowFileDoesNotExist(dialogs, file);
        else if (IsProjectFile(file))
            openProjectFile(project, file, dialogs);
        else
            runImportOf(project, file, &ImportDiagramFile, dialogs);
    });
    // The history begins with what was given.
    history_.clear();
    // Shown again because clearing the history changes what undo and redo offer, after
    // runCommand's own refresh.
    showProjectState();
}

void TForm2::openProjectFile(Project& project, const std::filesystem::path& file, UserDialogs& dialogs)
{
    std::error_code error;
    // An absolute path keeps the recent list and later in-place saves independent of the working
    // directory. If it cannot be formed, the path as given is used.
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // When opening fails, `projectFile_`, the history mark and the recent list stay as they were.
    if (!OpenProjectFile(project, error ? file : absolute, dialogs))
        return;
    projectFile_ = error ? file : absolute;
    // The project as opened counts as unmodified.
    history_.markSaved(project, projectFile_);
    recentProjects_->remember(*projectFile_);
    showNewProject();
}

bool TForm2::saveProject(bool chooseFile)
{
    bool saved = false;
    // `saved` stays false when a running write stops runCommand, when the command throws, and when
    // no file was written. runCommand calls the lambda before returning.
    runCommand([this, chooseFile, &saved](Project& project, UserDialogs& dialogs) {
        // "Сохранить как…", or a project without a file yet, asks for one. Otherwise the project
        // is written over its own file.
        const std::optional<std::filesystem::path> written = chooseFile || !projectFile_
                                                                 ? SaveProject(project, dialogs)
                                                                 : SaveProjectInPlace(project, *projectFile_, dialogs);
        if (!written) {
            // Whatever the status line said of an earlier save is no longer the news.
            statusBar()->showMessage(QStringLiteral("Проект не сохранён."));
            return;
        }
        projectFile_ = *written;
        history_.markSaved(project, projectFile_);
        recentProjects_->remember(*written);
        statusBar()->showMessage(Q(SavedProjectStatus(*written)));
        saved = true;
    });
    return saved;
}

void TForm2::runImport(Import import)
{
    if (!maySetProjectAside())
        return;
    runCommand([this, import](Project& project, UserDialogs& dialogs) {
        if (const auto path = dialogs.chooseTextFile())
            runImportOf(project, *path, import, dialogs);
    });
}

void TForm2::runImportOf(Project& project, const std::filesystem::path& file, Import import, UserDialogs& dialogs)
{
    // The imported project has no file yet, also when the import stopped.
    struct ShowOnExit {
        TForm2& window;
        ~ShowOnExit()
        {
            window.projectFile_.reset();
            window.showNewProject();
        }
    } show{*this};
    import(project, file, dialogs);
}

// A command like every other: the history already holds the version it puts
// back, so the step is no new change to record.
void TForm2::stepThroughHistory(HistoryStep step)
{
    runCommand([this, step](Project& project, UserDialogs&) {
        // showProject runs only when the step returned true.
        if ((history_.*step)(project, projectFile_))
            showProject();
    });
}

bool TForm2::maySetProjectAside()
{
    if (writePage_->isWriting())
        return false;
    if (!history_.isModified(project_, projectFile_))
        return true;
    // "save" counts only if the save succeeded, so a cancelled file dialog keeps the project.
    // "cancel" keeps it as well.
    switch (dialogs_->askSaveChanges(SaveChangesQuestion(projectFile_))) {
    case SaveChangesAnswer::save: return saveProject(false);
    case SaveChangesAnswer::discard: return true;
    case SaveChangesAnswer::cancel: return false;
    }
    // Reached only for a value outside the three answers.
    return false;
}

void TForm2::showNewProject()
{
    // The editor leaves change mode, so it no longer works on a function of the old project.
    LeaveChangeMode(editorState_);
    statusBar()->clearMessage(); // where an earlier project was saved
    showProject();
}

void TForm2::showProject()
{
    structurePage_->showNewProject(project_);
    logicPage_->showProject(project_);
    followProject();
}

void TForm2::followProject()
{
    logicPage_->followProject(project_);
    writePage_->showProject(project_);
    if (checkPage_ != nullptr)
        checkPage_->projectMayHaveChanged();
}

void TForm2::showProjectState()
{
    const bool modified = history_.isModified(project_, projectFile_);
    // A start project that is untitled and unmodified shows only the program name.
    if (!projectFile_ && !modified) {
        setWindowTitle(QStringLiteral("mini_Tarvel"));
    } else {
        QString name = Q(ProjectDisplayName(projectFile_));
        // Qt takes "[*]" in a window title as the place of the modified mark, and "[*][*]" shows a
        // literal "[*]". For example, "a[*].uul" becomes "a[*][*].uul[*] — mini_Tarvel".
        name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); // a literal "[*]" in the name
        setWindowTitle(name + QStringLiteral("[*] — mini_Tarvel"));
    }
    setWindowModified(modified);
    // While writing, undo and redo stay off even when the history allows them.
    undoAction_->setEnabled(history_.canUndo() && !writePage_->isWriting());
    redoAction_->setEnabled(history_.canRedo() && !writePage_->isWriting());
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // The transfer runs inside the write button's event handler: it is
    // asked to stop, and the window closes once it has.
    if (writePage_->isWriting()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        writePage_->stopForClose(*dialogs_);
        return;
    }
    // Unsaved work is never dropped without a word.
    if (!maySetProjectAside()) {
        event->ignore();
        return;
    }
    // The base class accepts the event, and the window closes.
    QMainWindow::closeEvent(event);
}
