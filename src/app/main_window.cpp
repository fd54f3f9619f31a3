#include "app/main_window.h"

#include "app/about_box.h"
#include "app/app_text.h"
#include "app/function_editor.h"
#include "app/icons.h"
#include "app/qt_user_dialogs.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

QPushButton* MakeButton(const char* name, const QString& caption, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    return button;
}

QListWidget* MakeListBox(const char* name, const QString& toolTip, QAbstractItemView::SelectionMode mode,
                         QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(toolTip);
    list->setSelectionMode(mode);
    return list;
}

// Keeps the selection's colours when the control loses focus.
void KeepSelectionVisible(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    widget->setPalette(palette);
}

QGroupBox* MakeGroup(const QString& title, QWidget* parent)
{
    return new QGroupBox(title, parent);
}

} // namespace

TForm2::TForm2(std::unique_ptr<UserDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent)
    , project_(MakeStartProject())
    , dialogs_(std::move(dialogs))
{
    if (!dialogs_)
        dialogs_ = std::make_unique<QtUserDialogs>(this);
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("mini_Tarvel"));

    buildToolBar();

    pageControl_ = new QTabWidget;
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    pageControl_->setUsesScrollButtons(false);
    pageControl_->addTab(buildStructurePage(), QStringLiteral("Структура"));
    pageControl_->addTab(buildLogicPage(), QStringLiteral("Логика"));
    pageControl_->addTab(buildWritePage(), QStringLiteral("Запись\\Чтение"));
    pageControl_->setMinimumSize(800, 480);
    pageControl_->setCurrentIndex(0);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(pageControl_);
    setCentralWidget(scroll);

    form1_ = new TForm1(this);
    form1_->hide();
    aboutBox_ = new TAboutBox(this);
    aboutBox_->hide();
    connectLogicPage();
}

TForm2::~TForm2() = default;

void TForm2::runCommand(const std::function<void()>& command)
{
    // While a write runs, the window repaints and answers, but nothing may
    // change the project under it or start a second write.
    if (writing_)
        return;
    try {
        command();
    } catch (const std::exception& error) {
        ShowErrorReport(*dialogs_, FromUtf8(error.what()));
    } catch (...) {
        ShowErrorReport(*dialogs_, u"Unknown error");
    }
}

void TForm2::buildToolBar()
{
    auto* toolBar = addToolBar(QStringLiteral("ToolBar1"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));

    auto addButton = [toolBar](const char* name, IconKind icon, const QString& toolTip) {
        QAction* action = toolBar->addAction(MakeIcon(icon), QString());
        action->setToolTip(toolTip);
        toolBar->widgetForAction(action)->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* open = addButton("ToolButton1", IconKind::OpenProject, QStringLiteral("Открыть проект"));
    QAction* save = addButton("ToolButton2", IconKind::SaveProject, QStringLiteral("Сохранить проект"));
    toolBar->addSeparator();
    QAction* importDiagram = addButton("ToolButton4", IconKind::ImportDiagram, QStringLiteral("Импорт структуры Visio"));
    QAction* importTarvel = addButton("ToolButton5", IconKind::ImportTarvel, QStringLiteral("Импорт структуры Tarvel"));
    toolBar->addSeparator();
    QAction* about = addButton("ToolButton6", IconKind::About, QString());

    connect(open, &QAction::triggered, this, &TForm2::openProject);
    connect(save, &QAction::triggered, this, &TForm2::saveProject);
    connect(importDiagram, &QAction::triggered, this, &TForm2::importDiagram);
    connect(importTarvel, &QAction::triggered, this, &TForm2::importTarvel);
    connect(about, &QAction::triggered, this, [this] { aboutBox_->showNonModal(); });
}

QWidget* TForm2::buildStructurePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));

    auto* structureGroup = MakeGroup(QStringLiteral("Структура УДЗ"), page);
    button10_ = MakeButton("Button10", QStringLiteral("Свернуть"), QStringLiteral("Развернуть/Свернуть дерево"), structureGroup);
    auto* button1 = MakeButton("Button1", QStringLiteral("Импорт структуры Visio"), QStringLiteral("Импортировать данные из Visio"), structureGroup);
    auto* button9 = MakeButton("Button9", QStringLiteral("Импорт структуры Tarvel"), QStringLiteral("Импортировать данные из Tarvel"), structureGroup);
    treeView1_ = new QTreeWidget(structureGroup);
    treeView1_->setObjectName(QStringLiteral("TreeView1"));
    treeView1_->setToolTip(QStringLiteral("Структура УДЗ"));
    treeView1_->setHeaderHidden(true);
    treeView1_->setIndentation(19);
    treeView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    KeepSelectionVisible(treeView1_);
    treeView1_->viewport()->installEventFilter(this);
    connect(treeView1_, &QTreeWidget::currentItemChanged, this,
            [](QTreeWidgetItem* current) { if (current) current->setExpanded(true); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button10_);
    buttons->addWidget(button1);
    buttons->addWidget(button9);
    buttons->addStretch();
    auto* structureLayout = new QVBoxLayout(structureGroup);
    structureLayout->addLayout(buttons);
    structureLayout->addWidget(treeView1_);

    auto* addressGroup = MakeGroup(QStringLiteral("Сетевые адреса"), page);
    listView1_ = new QTableWidget(0, 2, addressGroup);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setToolTip(QStringLiteral("Список сетевых адресов"));
    listView1_->setHorizontalHeaderLabels({QStringLiteral("Сетевой адрес"), QStringLiteral("Название блока")});
    listView1_->setColumnWidth(0, 100);
    listView1_->setColumnWidth(1, 250);
    listView1_->horizontalHeader()->setStretchLastSection(true);
    listView1_->verticalHeader()->hide();
    listView1_->verticalHeader()->setDefaultSectionSize(listView1_->fontMetrics().height() + 6);
    listView1_->setWordWrap(false);
    listView1_->setShowGrid(true);
    listView1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KeepSelectionVisible(listView1_);
    listView1_->viewport()->installEventFilter(this);

    auto makeSpeedButton = [addressGroup](const char* name, IconKind icon, const QString& toolTip) {
        auto* button = new QToolButton(addressGroup);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(MakeIcon(icon));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(toolTip);
        button->setAutoRaise(true);
        return button;
    };
    auto* speedButton1 = makeSpeedButton("SpeedButton1", IconKind::MoveUp, QStringLiteral("Уменьшить сетевой адрес выбранного блока"));
    auto* speedButton2 = makeSpeedButton("SpeedButton2", IconKind::MoveDown, QStringLiteral("Увеличить сетевой адрес выбранного блока"));
    auto* speedButtons = new QHBoxLayout;
    speedButtons->addWidget(speedButton1);
    speedButtons->addWidget(speedButton2);
    speedButtons->addStretch();
    auto* addressLayout = new QVBoxLayout(addressGroup);
    addressLayout->addWidget(listView1_);
    addressLayout->addLayout(speedButtons);
    addressGroup->setMinimumWidth(380);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(structureGroup, 3);
    layout->addWidget(addressGroup, 1);

    connect(button1, &QPushButton::clicked, this, &TForm2::importDiagram);
    connect(button9, &QPushButton::clicked, this, &TForm2::importTarvel);
    connect(button10_, &QPushButton::clicked, this, &TForm2::toggleTree);
    connect(speedButton1, &QToolButton::clicked, this, &TForm2::lowerAddress);
    connect(speedButton2, &QToolButton::clicked, this, &TForm2::raiseAddress);
    return page;
}

QWidget* TForm2::buildLogicPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));

    auto* sensorGroup = MakeGroup(QStringLiteral("ВОД"), page);
    listBox1_ = MakeListBox("ListBox1", QStringLiteral("Список ВОД"), QAbstractItemView::ExtendedSelection, sensorGroup);
    (new QVBoxLayout(sensorGroup))->addWidget(listBox1_);

    auto* inputGroup = MakeGroup(QStringLiteral("Д.входы"), page);
    listBox2_ = MakeListBox("ListBox2", QStringLiteral("Список дискретных входов"), QAbstractItemView::ExtendedSelection, inputGroup);
    (new QVBoxLayout(inputGroup))->addWidget(listBox2_);

    auto* functionGroup = MakeGroup(QStringLiteral("Группы/Функции"), page);
    auto* button2 = MakeButton("Button2", QStringLiteral("Добавить"), QStringLiteral("Вызов диалога формирования функции"), functionGroup);
    auto* button11 = MakeButton("Button11", QStringLiteral("Изменить"), QString(), functionGroup);
    auto* button3 = MakeButton("Button3", QStringLiteral("Удалить"), QStringLiteral("Удалить выбранную функцию из списка"), functionGroup);
    listBox3_ = MakeListBox("ListBox3", QStringLiteral("Список функций"), QAbstractItemView::ExtendedSelection, functionGroup);
    listBox3_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listBox6_ = MakeListBox("ListBox6", QStringLiteral("Программа функции"), QAbstractItemView::SingleSelection, functionGroup);
    auto* functionButtons = new QHBoxLayout;
    functionButtons->addWidget(button2);
    functionButtons->addWidget(button11);
    functionButtons->addWidget(button3);
    auto* functionLayout = new QVBoxLayout(functionGroup);
    functionLayout->addLayout(functionButtons);
    functionLayout->addWidget(listBox3_, 1);
    functionLayout->addWidget(listBox6_, 1);

    auto* outputGroup = MakeGroup(QStringLiteral("Д.выходы"), page);
    listBox4_ = MakeListBox("ListBox4", QStringLiteral("Список дескретных выходов"), QAbstractItemView::SingleSelection, outputGroup);
    auto* button4 = MakeButton("Button4", QStringLiteral("Связать"), QStringLiteral("Связать дискретный выход с функцией, ВОД или дискретным входом"), outputGroup);
    auto* button5 = MakeButton("Button5", QStringLiteral("Развязать"), QStringLiteral("Отменить связь дискретног овыхода"), outputGroup);
    auto* outputLayout = new QVBoxLayout(outputGroup);
    outputLayout->addWidget(listBox4_);
    outputLayout->addWidget(button4);
    outputLayout->addWidget(button5);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(sensorGroup, 1);
    layout->addWidget(inputGroup, 1);
    layout->addWidget(functionGroup, 2);
    layout->addWidget(outputGroup, 2);
    return page;
}

QWidget* TForm2::buildWritePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));

    auto* writeGroup = MakeGroup(QStringLiteral("Запись"), page);
    listBox5_ = MakeListBox("ListBox5", QStringLiteral("Список блоков, для которых сгенерированны программы"), QAbstractItemView::SingleSelection, writeGroup);
    listBox7_ = MakeListBox("ListBox7", QStringLiteral("Программа выделенного блока"), QAbstractItemView::SingleSelection, writeGroup);
    progressBar1_ = new QProgressBar(writeGroup);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setValue(0);
    auto* button6 = MakeButton("Button6", QStringLiteral("Генерировать"), QStringLiteral("Генерация программ блоков и файла конфигурации"), writeGroup);
    auto* button7 = button7_ = MakeButton("Button7", QStringLiteral("Записать"), QStringLiteral("Записать файл конфигурации и все программы для блоков"), writeGroup);

    auto* lists = new QVBoxLayout;
    lists->addWidget(listBox5_, 1);
    lists->addWidget(listBox7_, 2);
    lists->addWidget(progressBar1_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(button6);
    buttons->addWidget(button7);
    buttons->addStretch();
    auto* writeLayout = new QHBoxLayout(writeGroup);
    writeLayout->addLayout(lists, 1);
    writeLayout->addLayout(buttons);

    connect(button6, &QPushButton::clicked, this, &TForm2::generateConfiguration);
    connect(button7, &QPushButton::clicked, this, &TForm2::writeConfiguration);
    connect(listBox5_, &QListWidget::itemClicked, this, &TForm2::showBlockProgram);

    auto* readGroup = MakeGroup(QStringLiteral("Чтение"), page);
    readGroup->setObjectName(QStringLiteral("GroupBoxRead"));

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(writeGroup, 3);
    layout->addWidget(readGroup, 1);
    return page;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == treeView1_->viewport())
            runCommand([this] { showTreeBlockInAddressList(); });
        else if (watched == listView1_->viewport())
            runCommand([this] { showAddressRowInTree(); });
    }
    return QMainWindow::eventFilter(watched, event);
}
