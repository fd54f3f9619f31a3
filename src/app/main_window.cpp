#include "app/main_window.h"

#include "app/about_box.h"
#include "app/check_page_widget.h"
#include "app/function_editor.h"
#include "app/icons.h"
#include "app/logic_page_widget.h"
#include "app/object_names.h"
#include "app/qt_user_dialogs.h"
#include "app/report_actions.h"
#include "app/structure_page_widget.h"

#include "import/diagram_import.h"
#include "import/tarvel_import.h"
#include "model/user_dialogs.h"
#include "persist/project_open.h"
#include "persist/project_save.h"

#include <QCloseEvent>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <exception>

TForm2::TForm2(std::unique_ptr<UserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), project_(MakeStartProject()), dialogs_(std::move(dialogs))
{
    if (!dialogs_)
        dialogs_ = std::make_unique<QtUserDialogs>(this);
    setObjectName(QString::fromLatin1(ObjectName::MainWindow));
    setWindowTitle(QStringLiteral("mini_Tarvel"));

    functionEditor_ = new TForm1(this);
    functionEditor_->hide();
    aboutBox_ = new TAboutBox(this);
    aboutBox_->hide();

    buildToolBar();

    structurePage_ = new StructurePageWidget(*this);
    logicPage_ = new LogicPageWidget(*this, editorState_, *functionEditor_);
    writePage_ = new WritePageWidget(*this);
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

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(pageControl);
    setCentralWidget(scroll);

    // While a write runs, every command but "Остановить" waits, visibly.
    connect(writePage_, &WritePageWidget::writingChanged, this, [this, pageControl](bool writing) {
        for (int i = 0; i < pageControl->count(); ++i)
            if (pageControl->widget(i) != writePage_)
                pageControl->widget(i)->setEnabled(!writing);
        findChild<QToolBar*>(QString::fromLatin1(ObjectName::ToolBar))->setEnabled(!writing);
        functionEditor_->setEnabled(!writing);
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
        command(project_, *dialogs_);
    } catch (const std::exception& error) {
        ShowErrorReport(*dialogs_, FromUtf8(error.what()));
    } catch (...) {
        ShowErrorReport(*dialogs_, u"Unknown error");
    }
    // The pages that show what the project's generation means follow any change.
    if (checkPage_ != nullptr)
        checkPage_->projectMayHaveChanged();
    writePage_->projectMayHaveChanged(project_);
}

void TForm2::buildToolBar()
{
    auto* toolBar = addToolBar(QString::fromLatin1(ObjectName::ToolBar));
    toolBar->setObjectName(QString::fromLatin1(ObjectName::ToolBar));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));

    auto addButton = [toolBar](const char* objectName, IconKind icon, const QString& toolTip) {
        QAction* action = toolBar->addAction(MakeIcon(icon), QString());
        action->setToolTip(toolTip);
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
    QAction* about = addButton(ObjectName::AboutTool, IconKind::About, QString());

    connect(open, &QAction::triggered, this, &TForm2::openProject);
    connect(save, &QAction::triggered, this, &TForm2::saveProject);
    connect(importDiagram, &QAction::triggered, this, [this] { runImport(&ImportDiagramFile); });
    connect(importTarvel, &QAction::triggered, this, [this] { runImport(&ImportTarvelFile); });
    connect(about, &QAction::triggered, aboutBox_, &TAboutBox::showNonModal);
    addReportButton(*toolBar);
}

// "Отчёт": a click shows the print preview; its menu also saves a PDF file.
void TForm2::addReportButton(QToolBar& toolBar)
{
    reportActions_ = new ReportActions(*this, *this);
    toolBar.addSeparator();
    QAction* report = toolBar.addAction(QStringLiteral("Отчёт"));
    report->setToolTip(QStringLiteral("Отчёт о конфигурации: предварительный просмотр, печать, PDF"));
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(report));
    button->setObjectName(QString::fromLatin1(ObjectName::ReportTool));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    QAction* preview = menu->addAction(QStringLiteral("Предварительный просмотр и печать…"));
    QAction* savePdf = menu->addAction(QStringLiteral("Сохранить в PDF…"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(report, &QAction::triggered, reportActions_, &ReportActions::preview);
    connect(preview, &QAction::triggered, reportActions_, &ReportActions::preview);
    connect(savePdf, &QAction::triggered, reportActions_, &ReportActions::savePdf);
}

void TForm2::openProject()
{
    runCommand([this](Project& project, UserDialogs& dialogs) {
        if (OpenProject(project, dialogs))
            showNewProject();
    });
}

void TForm2::saveProject()
{
    runCommand([](Project& project, UserDialogs& dialogs) { SaveProject(project, dialogs); });
}

void TForm2::runImport(Import import)
{
    runCommand([this, import](Project& project, UserDialogs& dialogs) {
        const auto path = dialogs.chooseTextFile();
        if (!path)
            return;
        struct ShowOnExit {
            TForm2& window;
            ~ShowOnExit() { window.showNewProject(); }
        } show{*this};
        import(project, *path, dialogs);
    });
}

// After the project reset that begins an import or an open.
void TForm2::showNewProject()
{
    structurePage_->showNewProject(project_);
    logicPage_->showNewProject(project_);
    writePage_->showGeneratedBlocks(project_);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // The transfer runs inside the write button's event handler: it is
    // asked to stop, and the window closes once it has.
    if (writePage_->isWriting()) {
        event->ignore();
        writePage_->stopForClose();
        return;
    }
    QMainWindow::closeEvent(event);
}
