// The menu of the open button: the last eight projects opened or saved,
// newest first, kept between runs in the user's settings.
#pragma once

#include "text/text_file.h"

#include <QMenu>

#include <vector>

class RecentProjectsMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentProjectsMenu(QWidget* parent = nullptr);

    void remember(const Path& projectFile);
    void forget(const Path& projectFile);
    const std::vector<Path>& projects() const { return recent_; }

    // Its entries, one per project (a disabled one when there is none); also
    // made afresh each time the menu is about to show.
    void rebuild();

signals:
    void openRequested(const QString& projectFile);

private:
    void store() const;

    std::vector<Path> recent_;
};
