/*
 * Builds the tool bar's compare button and runs its two comparisons. Each comparison runs as one
 * command of the runner: it checks the report can be made, picks the older project (a file the
 * user chooses, or the last written configuration), opens it and compares it with the project in
 * the window. The result opens in a new window that is a child of the main window. Only one result
 * window is found at a time: an earlier one is unnamed and closed before the next opens.
 */
#include "app/compare_actions.h"

#include "app/app_text.h"
#include "app/changes_dialog.h"

#include "link/fingerprint.h"
#include "review/changes_report.h"
#include "review/comparison_versions.h"

#include "mt_version.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

// Parented to the window, so these actions are deleted with it.
CompareActions::CompareActions(CommandRunner& runner, QWidget& window)
    : QObject(&window), runner_(runner), window_(window)
{
    setObjectName(QStringLiteral("CompareActions"));
}

void CompareActions::compareWithProjectFile()
{
    compareWith([](UserDialogs& dialogs) { return dialogs.chooseProjectToOpen(); });
}

void CompareActions::compareWithLastWrite()
{
    // The runner's project file is read when the command runs, so a save made after the button was
    // added still counts.
    compareWith([this](UserDialogs& dialogs) { return LastWrittenConfiguration(runner_.projectFile(), dialogs); });
}

ChangesDialog* CompareActions::lastResult() const
{
    // Searches all descendants of the window; the result dialog is one because it is created with
    // the window as parent.
    return window_.findChild<ChangesDialog*>(QStringLiteral("ChangesDialog"));
}

void CompareActions::compareWith(const std::function<std::optional<std::filesystem::path>(UserDialogs&)>& chooseOlder)
{
    runner_.runCommand([this, &chooseOlder](Project& project, UserDialogs& dialogs) {
        // Checked before any file is asked for, so an unavailable report costs the user no dialog.
        if (const auto reason = ReportUnavailableReason(project)) {
            dialogs.error(*reason);
            return;
        }
        const std::optional<std::filesystem::path> olderFile = chooseOlder(dialogs);
        // No path, for example a cancelled choice, ends the command silently.
        if (!olderFile)
            return;
        const std::unique_ptr<Project> older = OpenVersionForComparison(*olderFile, dialogs);
        if (!older)
            return;
        // Order matters: the older project first, the project in the window second.
        const ConfigurationChanges changes = CompareConfigurations(*older, project);
        // The older side is named by its path; the newer side by the project's file, or by a fixed
        // text when the project has never been saved or opened from a file.
        const ChangesOrigin origin{FromUtf8(olderFile->string()),
                                   ConfigurationFingerprint(*older),
                                   runner_.projectFile() ? FromUtf8(runner_.projectFile()->string())
                                                         : Text(u"проект в окне, не сохранён"),
                                   ConfigurationFingerprint(project),
                                   ReportDateTime(std::chrono::system_clock::now()),
                                   FromUtf8(kProgramVersion),
                                   RetestStepsOfNewVersion(project, changes)};
        if (ChangesDialog* earlier = lastResult()) {
            // Without the name, lastResult() cannot return this closing dialog while it is still a
            // child of the window, only the new one.
            earlier->setObjectName(QString()); // gone once the event loop deletes it
            earlier->close();
        }
        auto* result = new ChangesDialog(BuildChangesReport(changes, origin), choosePdfPath_, &window_);
        // A top-level window of its own, although it has a parent that owns it.
        result->setWindowFlag(Qt::Window);
        result->show();
    });
}

CompareActions* AddCompareButton(CommandRunner& runner, QWidget& window, QToolBar& toolBar)
{
    auto* actions = new CompareActions(runner, window);
    QAction* compare = toolBar.addAction(QStringLiteral("Сравнить…"));
    compare->setToolTip(
        QStringLiteral("Сравнить конфигурацию с файлом проекта или с последней записанной в устройство"));
    // A tool bar shows each added action as a QToolButton, which is what carries the menu.
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(compare));
    button->setObjectName(QStringLiteral("ToolButtonCompare"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(button);
    QAction* withFile = menu->addAction(QStringLiteral("С файлом проекта…"));
    QAction* withWrite = menu->addAction(QStringLiteral("С последней записью в устройство"));
    button->setMenu(menu);
    // The button's main part triggers compare; its arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(compare, &QAction::triggered, actions, &CompareActions::compareWithProjectFile);
    // A plain click and the menu's first entry do the same thing.
    QObject::connect(withFile, &QAction::triggered, actions, &CompareActions::compareWithProjectFile);
    QObject::connect(withWrite, &QAction::triggered, actions, &CompareActions::compareWithLastWrite);
    return actions;
}
