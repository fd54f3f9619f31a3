/*
 * Checks that installing Qt's Russian translation turns standard texts into Russian: message box
 * buttons, and the file icon provider's type names that the file dialogs show.
 */
#include "app/translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsReadInRussian()
    {
        // Each slot installs the translation itself and fails if the call reports false.
        QVERIFY(InstallQtRussianTranslation(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("mini_Tarvel"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Mnemonic ampersands are removed so the check does not depend on which letter carries the
        // shortcut.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
    }

    // The file dialogs' type column: Qt's Russian translation lacks the file
    // icon provider's words.
    void fileDialogTypeColumnReadsInRussian()
    {
        QVERIFY(InstallQtRussianTranslation(*QCoreApplication::instance()));
        QFileIconProvider provider;
        // The temp folder reads as a folder, and "/" as a drive.
        QCOMPARE(provider.type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
        QCOMPARE(provider.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("Диск"));
    }
};

QTEST_MAIN(TranslationTest)
#include "translation_test.moc"
