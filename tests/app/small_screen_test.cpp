// On a 1024×768 screen every name the engineer reads on the structure page's
// address list and on "Проверка" is shown whole: no item is elided or cut
// off by its column or by the view's edge.
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <filesystem>

namespace {

// Every item of the view whose text the view cannot show whole, with the
// width it has and the width it needs.
QStringList ClippedItems(QAbstractItemView* view)
{
    QStringList clipped;
    const QAbstractItemModel* model = view->model();
    const int viewportWidth = view->viewport()->width();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty())
                continue;
            const QRect shown = view->visualRect(index);
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            // A view that wraps its items' words must give a long one the lines it needs.
            if (view->property("wordWrap").toBool()) {
                option.features |= QStyleOptionViewItem::WrapText;
                option.rect = shown;
            }
            const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
            const int visible = std::min(shown.right() + 1, viewportWidth) - std::max(shown.left(), 0);
            if (visible < needed.width() || shown.height() < needed.height())
                clipped << QStringLiteral("«%1»: %2×%3 of %4×%5 px")
                               .arg(text)
                               .arg(visible)
                               .arg(shown.height())
                               .arg(needed.width())
                               .arg(needed.height());
        }
    }
    return clipped;
}

struct SmallScreenWindow : WindowFixture {
    explicit SmallScreenWindow(const char* importButton, const std::string& file)
    {
        window->resize(1024, 768);
        window->show();
        dialogs->textFile = file;
        click(importButton);
    }

    void showPage(const char* pageName)
    {
        find<QTabWidget>(ObjectName::PageControl)->setCurrentWidget(find<QWidget>(pageName));
        // Layouts settle over a few posted requests, as the event loop would run them.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    void save(const char* pageName, const std::string& file)
    {
        const char* root = std::getenv("TEST_TMPDIR");
        const std::filesystem::path folder = root != nullptr ? root : QDir::tempPath().toStdString();
        find<QWidget>(pageName)->grab().save(QString::fromStdString((folder / file).string()));
    }
};

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void namesAreShownWholeAt1024x768_data()
    {
        QTest::addColumn<QString>("importButton");
        QTest::addColumn<QString>("file");
        QTest::newRow("structure description")
            << ObjectName::ImportDiagramButton << QStringLiteral(MT_EXAMPLES "/switchboard.txt");
        QTest::newRow("Tarvel project") << ObjectName::ImportTarvelButton
                                        << QStringLiteral(MT_EXAMPLES "/tarvel/ps12.txt");
    }

    void namesAreShownWholeAt1024x768()
    {
        QFETCH(QString, importButton);
        QFETCH(QString, file);
        SmallScreenWindow f(importButton.toLatin1().constData(), file.toStdString());
        const std::string name = QFileInfo(file).baseName().toStdString();

        f.showPage(ObjectName::StructurePage);
        f.save(ObjectName::StructurePage, "small_screen_structure_" + name + ".png");
        const QStringList addressList = ClippedItems(f.find<QAbstractItemView>(ObjectName::AddressList));
        QVERIFY2(addressList.isEmpty(), qPrintable(addressList.join(QStringLiteral("; "))));

        f.click(ObjectName::GenerateButton);
        f.showPage(ObjectName::CheckPage);
        f.save(ObjectName::CheckPage, "small_screen_check_" + name + ".png");
        for (const char* list : {ObjectName::CheckStepList, ObjectName::CheckInputList, ObjectName::CheckOutputTable,
                                 ObjectName::CheckFunctionList}) {
            const QStringList clipped = ClippedItems(f.find<QAbstractItemView>(list));
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(QString::fromLatin1(list) + ": " + clipped.join(QStringLiteral("; "))));
        }
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
