// A main window with recorded dialogs, and the finders the window tests share.
#pragma once

#include "app/main_window.h"
#include "app/object_names.h"
#include "support/recording_dialogs.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

struct WindowFixture {
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TForm2> window;

    WindowFixture()
    {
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

    QStringList listTexts(const char* listName) const
    {
        QStringList texts;
        auto* list = find<QListWidget>(listName);
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};
