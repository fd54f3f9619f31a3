// The window's real message boxes: a report of hundreds of lines scrolls
// with its button on the screen; the three-way question; a tool window is
// active again after a box closes.
#include "app/object_names.h"
#include "app/qt_user_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `inspect` on the modal box as soon as it is shown.
void WhenTheBoxShows(const std::function<void(QWidget*)>& inspect)
{
    // The lambda captures inspect by value because this helper returns before the timer fires. The
    // zero-delay timer runs inside the box's modal loop once it is shown. A QVERIFY failure there
    // returns from the lambda only.
    QTimer::singleShot(0, qApp, [inspect] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box != nullptr);
        inspect(box);
    });
}

// A header and then `lines` numbered lines. For example, Report(2) has three lines, the last being
// "строка 2 «A2{A(ВОД 001)}»: функция добавлена без программы".
Text Report(int lines)
{
    Text text = u"Ошибка! Проект Tarvel импортирован не полностью:";
    for (int i = 1; i <= lines; ++i)
        text += u"\nстрока " + Decimal(i) + u" «A" + Decimal(i) + u"{A(ВОД 001)}»: функция добавлена без программы";
    return text;
}

} // namespace

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void aReportOfHundredsOfLinesScrollsWithItsButtonOnTheScreen()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QtUserDialogs dialogs(&window);
        // Set only inside the inspection. It proves the timer found the box before error()
        // returned.
        bool inspected = false;
        WhenTheBoxShows([&](QWidget* box) {
            QCOMPARE(box->objectName(), QString::fromLatin1(ObjectName::LongMessageBox));
            QCOMPARE(box->windowTitle(), QStringLiteral("mini_Tarvel"));
            // The box must fit the screen's available height, its text must scroll, and its OK
            // button must lie wholly on the screen.
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY(box->height() <= screen.height());
            auto* text = box->findChild<QPlainTextEdit*>(QString::fromLatin1(ObjectName::LongMessageText));
            QVERIFY(text->verticalScrollBar()->maximum() > 0);
            QVERIFY(text->toPlainText().endsWith("строка 400 «A400{A(ВОД 001)}»: функция добавлена без программы"));
            QPushButton* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            inspected = true;
            ok->click();
        });
        // error() blocks until the inspection clicks OK.
        dialogs.error(Report(400));
        QVERIFY(inspected);

        // A short one is the plain message window.
        WhenTheBoxShows([](QWidget* box) {
            QVERIFY(qobject_cast<QMessageBox*>(box) != nullptr);
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        dialogs.error(Report(3));
        // A 3-line report counts as short and a 30-line one as long.
        QVERIFY(!IsLongMessage(Report(3)));
        QVERIFY(IsLongMessage(Report(30)));
    }

    void theThreeWayQuestion_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Да") << int(QMessageBox::Yes) << int(SaveChangesAnswer::save);
        QTest::newRow("Нет") << int(QMessageBox::No) << int(SaveChangesAnswer::discard);
        QTest::newRow("Отмена") << int(QMessageBox::Cancel) << int(SaveChangesAnswer::cancel);
        // A negative button value makes the inspection press Escape instead of clicking a button,
        // and that also gives cancel.
        QTest::newRow("Esc") << -1 << int(SaveChangesAnswer::cancel);
    }

    void theThreeWayQuestion()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        QWidget window;
        window.show();
        QtUserDialogs dialogs(&window);
        WhenTheBoxShows([button](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), QStringLiteral("Сохранить изменения в проекте «plan»?"));
            QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (button < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(button))->click();
        });
        // The answer enum is compared as an int, the same as the data column.
        QCOMPARE(int(dialogs.askSaveChanges(u"Сохранить изменения в проекте «plan»?")), answer);
    }

    // The function editor is a tool window: after a box that its "OK"
    // brought up closes, it is the active window again, not buried.
    void aToolWindowIsActiveAgainAfterABox()
    {
        QWidget window;
        window.show();
        // A Qt::Tool child of the main window. It must be active before the box is shown.
        auto* tool = new QWidget(&window, Qt::Tool);
        tool->show();
        tool->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tool));
        QtUserDialogs dialogs(&window);
        WhenTheBoxShows([](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
        dialogs.error(u"Ошибка! Не указаны аргументы функции!");
        // Once the box closes, the tool window must become active again without another click.
        QVERIFY(QTest::qWaitForWindowActive(tool));
    }
};

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
