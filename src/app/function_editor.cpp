#include "app/function_editor.h"

#include "app/app_text.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

std::vector<std::size_t> SelectedRows(const QListWidget* list)
{
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Fill(QListWidget* list, const std::vector<Text>& texts)
{
    list->clear();
    for (const Text& text : texts)
        list->addItem(Q(text));
}

QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// A group with an argument list and its "Изменить" and "Удалить" buttons.
QGroupBox* TForm1::MakeArgumentGroup(const QString& title, const char* groupName, const char* listName,
                                     const char* takeName, const char* removeName, QListWidget*& list,
                                     QPushButton*& take, QPushButton*& remove)
{
    auto* group = new QGroupBox(title, this);
    group->setObjectName(QString::fromLatin1(groupName));
    list = new QListWidget(group);
    list->setObjectName(QString::fromLatin1(listName));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    take = MakeButton(takeName, QStringLiteral("Изменить"), group);
    remove = MakeButton(removeName, QStringLiteral("Удалить"), group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(take);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(list);
    layout->addLayout(buttons);
    return group;
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Создание группы/функции"));

    QPushButton* takeArguments = nullptr;
    QPushButton* removeArguments = nullptr;
    auto* argumentGroup = MakeArgumentGroup(QStringLiteral("Аргументы/Т-вход УРОВ"), "GroupBox1", "ArgumentList",
                                            "TakeArguments", "RemoveArguments", arguments_, takeArguments,
                                            removeArguments);
    QPushButton* takeMInputs = nullptr;
    QPushButton* removeMInputs = nullptr;
    mInputGroup_ = MakeArgumentGroup(QStringLiteral("М-Вход УРОВ"), "GroupBox2", "MInputList", "TakeMInputs",
                                     "RemoveMInputs", mInputs_, takeMInputs, removeMInputs);
    mInputGroup_->setEnabled(false);

    auto* kindGroup = new QGroupBox(QStringLiteral("Тип функции"), this);
    kindGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    const QString captions[3] = {QStringLiteral("Функция \"И\""), QStringLiteral("Функция \"ИЛИ\""),
                                 QStringLiteral("Функция \"УРОВ\"")};
    const FunctionKind kinds[3] = {FunctionKind::AND, FunctionKind::OR, FunctionKind::breakerFailure};
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = new QRadioButton(captions[i], kindGroup);
        kinds_[i]->setObjectName(QStringLiteral("Kind%1").arg(i));
        kindLayout->addWidget(kinds_[i]);
        const FunctionKind kind = kinds[i];
        connect(kinds_[i], &QRadioButton::clicked, this, [this, kind] { emit kindChosen(kind); });
    }
    kinds_[0]->setChecked(true);

    auto* ok = MakeButton("OKButton", QStringLiteral("OK"), this);
    auto* cancel = MakeButton("CancelButton", QStringLiteral("Отмена"), this);
    auto* exit = MakeButton("ExitButton", QStringLiteral("Выход"), this);
    auto* right = new QVBoxLayout;
    right->addWidget(kindGroup);
    right->addStretch();
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addWidget(exit);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(argumentGroup);
    layout->addWidget(mInputGroup_);
    layout->addLayout(right);
    resize(640, 320);

    connect(takeArguments, &QPushButton::clicked, this, [this] { emit takeSelection(false); });
    connect(takeMInputs, &QPushButton::clicked, this, [this] { emit takeSelection(true); });
    connect(removeArguments, &QPushButton::clicked, this, [this] { emit removeSelected(false); });
    connect(removeMInputs, &QPushButton::clicked, this, [this] { emit removeSelected(true); });
    connect(ok, &QPushButton::clicked, this, &TForm1::commitRequested);
    connect(cancel, &QPushButton::clicked, this, &TForm1::cancelRequested);
    connect(exit, &QPushButton::clicked, this, &TForm1::cancelRequested);
}

void TForm1::showState(const FunctionEditorState& state)
{
    Fill(arguments_, state.arguments);
    Fill(mInputs_, state.mInputs);
    selectKind(state.kind);
}

std::vector<std::size_t> TForm1::selectedArguments() const
{
    return SelectedRows(arguments_);
}

std::vector<std::size_t> TForm1::selectedMInputs() const
{
    return SelectedRows(mInputs_);
}

FunctionKind TForm1::selectedKind() const
{
    if (kinds_[1]->isChecked())
        return FunctionKind::OR;
    if (kinds_[2]->isChecked())
        return FunctionKind::breakerFailure;
    return FunctionKind::AND;
}

void TForm1::selectKind(FunctionKind kind)
{
    const int index = kind == FunctionKind::AND ? 0 : kind == FunctionKind::OR ? 1 : 2;
    kinds_[index]->setChecked(true);
    mInputGroup_->setEnabled(kind == FunctionKind::breakerFailure);
    mInputs_->clearSelection();
    arguments_->clearSelection();
}

// A window manager that minimises or restores the editor is no show or close
// of the user's.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        emit shown();
}

void TForm1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit closed();
}
