/*
 * Keeps the recent projects in recent_, which is loaded once from the user settings under one key
 * and written back whole after every remember or forget. Order and duplicates are left to
 * RememberRecentProject and ForgetRecentProject. The menu's actions are rebuilt from recent_ each
 * time it is about to show.
 */
#include "app/recent_projects_menu.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/user_settings.h"
#include "persist/project_names.h"
#include "persist/recent_projects.h"

namespace {

constexpr char kKey[] = "recentProjects";

} // namespace

RecentProjectsMenu::RecentProjectsMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QString::fromLatin1(ObjectName::RecentProjectsMenu));
    // The stored list is cut at kRecentProjectCount entries and empty entries are skipped, so an
    // edited settings file with more names loads only the first ones.
    for (const QString& file : UserSettings().value(QString::fromLatin1(kKey)).toStringList())
        if (recent_.size() < kRecentProjectCount && !file.isEmpty())
            recent_.push_back(Path(file.toStdString()));
    // Built when shown: an entry must not be deleted while its own click is handled.
    connect(this, &QMenu::aboutToShow, this, &RecentProjectsMenu::rebuild);
}

void RecentProjectsMenu::remember(const Path& projectFile)
{
    RememberRecentProject(recent_, projectFile);
    store();
}

void RecentProjectsMenu::forget(const Path& projectFile)
{
    ForgetRecentProject(recent_, projectFile);
    store();
}

void RecentProjectsMenu::store() const
{
    QStringList files;
    for (const Path& file : recent_)
        files << QString::fromStdString(file.string());
    UserSettings().setValue(QString::fromLatin1(kKey), files);
}

void RecentProjectsMenu::rebuild()
{
    clear();
    if (recent_.empty()) {
        addAction(QStringLiteral("Недавних проектов нет"))->setEnabled(false);
        return;
    }
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        const QString file = QString::fromStdString(recent_[i].string());
        QString caption = Q(ProjectBaseName(recent_[i])) + QStringLiteral(" — ") + file;
        // A literal '&' in a name or path is doubled so that Qt shows it instead of taking it as a
        // shortcut marker. The "&1 " prefix makes the number the entry's shortcut key.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = addAction(QStringLiteral("&%1 ").arg(i + 1) + caption);
        action->setData(file);
        // The path is captured by value, so the handler keeps its own text and does not reach into
        // recent_, which may change after a remember or forget.
        connect(action, &QAction::triggered, this, [this, file] { emit openRequested(file); });
    }
}
