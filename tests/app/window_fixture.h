// A main window with recorded dialogs, and the finders the window tests share.
#pragma once

#include "app/main_window.h"
#include "app/object_names.h"
#include "support/recording_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

// A fresh folder of this test program's own, under the build's scratch folder.
inline std::filesystem::path ScratchFolder(const std::string& name)
{
    const char* root = std::getenv("TEST_TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(root != nullptr ? root : QDir::tempPath().toStdString()) /
        ("mini_tarvel_" + QCoreApplication::applicationName().toStdString()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The user's settings (the recent projects) and the logs of writes of this
// test program, never the real user's, also when it is run by hand.
inline void UseScratchSettings()
{
    static const std::filesystem::path folder = ScratchFolder("settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
    if (qEnvironmentVariableIsEmpty("XDG_STATE_HOME"))
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(ScratchFolder("state").string()));
}

inline QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, const QString& text)
{
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.constFirst();
}

inline void ClickTreeItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// The address list's rows as "address name".
inline QStringList AddressRows(QTableWidget* table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r)
        rows << table->item(r, 0)->text() + " " + table->item(r, 1)->text();
    return rows;
}

struct WindowFixture {
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TForm2> window;

    WindowFixture()
    {
        UseScratchSettings();
        auto recorder = std::make_unique<RecordingDialogs>();
        dialogs = recorder.get();
        window = std::make_unique<TForm2>(std::move(recorder));
        window->resize(1200, 800);
        window->show();
    }

    template <typename Widget>
    Widget* find(const char* name) const
    {
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }

    void click(const char* buttonName) const { QTest::mouseClick(find<QAbstractButton>(buttonName), Qt::LeftButton); }

    // "Добавить", then two sensors selected in the main window, as the
    // engineer picks a new function's arguments.
    void startFunctionOverSensors(int first, int second) const
    {
        click(ObjectName::AddFunctionButton);
        auto* sensors = find<QListWidget>(ObjectName::SensorList);
        sensors->setCurrentRow(first);
        sensors->setCurrentRow(second, QItemSelectionModel::Select);
    }

    QStringList listTexts(const char* listName) const
    {
        QStringList texts;
        auto* list = find<QListWidget>(listName);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};
