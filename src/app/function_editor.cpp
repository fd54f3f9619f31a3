/*
 * Implements the function editor window, which only shows state and reports requests: it has two
 * argument groups, the kind radio buttons and the OK, cancel and exit buttons. Each button emits a
 * signal; the main window changes the shared editor state and passes it back through showState.
 * showBeside places the window the first time and sizes it, and hideEvent records the place and
 * size in memory and in the user settings, so the next showing, in this run or a later one, reuses
 * them.
 */
#include "app/function_editor.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"
#include "app/user_settings.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

namespace {

// User-settings key holding the editor's last frame position and client size.
constexpr char kPlaceKey[] = "functionEditor/place";

// Ties a kind to the object name and caption of its radio button.
struct KindButton {
    FunctionKind kind;
    const char* objectName;
    const char* caption;
};

// The kind selector's buttons, in the order they stand.
constexpr KindButton kKindButtons[] = {
    {FunctionKind::AND, ObjectName::AndKind, "Функция \"И\""},
    {FunctionKind::OR, ObjectName::OrKind, "Функция \"ИЛИ\""},
    {FunctionKind::breakerFailure, ObjectName::BreakerFailureKind, "Функция \"УРОВ\""},
};

} // namespace

// A group with an argument list and its "Изменить" and "Удалить" buttons.
TForm1::ArgumentGroup TForm1::makeArgumentGroup(const QString& title, const ArgumentGroupNames& names)
{
    ArgumentGroup made;
    made.group = new QGroupBox(title, this);
    made.group->setObjectName(QString::fromLatin1(names.group));
    // Several arguments can be selected at once for removal.
    made.list = MakeListBox(names.list, QString(), QAbstractItemView::ExtendedSelection, made.group);
    made.takeButton = MakeButton(names.takeButton, QStringLiteral("Изменить"), QString(), made.group);
    made.removeButton = MakeButton(names.removeButton, QStringLiteral("Удалить"), QString(), made.group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(made.takeButton);
    buttons->addWidget(made.removeButton);
    auto* layout = new QVBoxLayout(made.group);
    layout->addWidget(made.list);
    layout->addLayout(buttons);
    return made;
}

// A tool window of the main window: it stays above it while shown, and goes
// with it.
TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(ObjectName::FunctionEditor));
    setWindowTitle(QStringLiteral("Создание группы/функции"));

    const ArgumentGroup arguments = makeArgumentGroup(
        QStringLiteral("Аргументы/Т-вход УРОВ"), {ObjectName::ArgumentGroup, ObjectName::ArgumentList,
                                                  ObjectName::TakeArgumentsButton, ObjectName::RemoveArgumentsButton});
    const ArgumentGroup mInputs = makeArgumentGroup(QStringLiteral("М-Вход УРОВ"),
                                                    {ObjectName::MInputGroup, ObjectName::MInputList,
                                                     ObjectName::TakeMInputsButton, ObjectName::RemoveMInputsButton});
    argumentList_ = arguments.list;
    mInputList_ = mInputs.list;
    mInputGroup_ = mInputs.group;
    // The M-input group stays disabled until the breaker-failure kind is chosen in selectKind.
    mInputGroup_->setEnabled(false);

    auto* kindGroup = new QGroupBox(QStringLiteral("Тип функции"), this);
    kindGroup->setObjectName(QString::fromLatin1(ObjectName::KindGroup));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    // Index i ties kKindButtons[i] to kindButtons_[i], so both arrays must keep the same order and
    // count (three).
    for (std::size_t i = 0; i < std::size(kKindButtons); ++i) {
        const KindButton& kind = kKindButtons[i];
        kindButtons_[i] = new QRadioButton(QString::fromUtf8(kind.caption), kindGroup);
        kindButtons_[i]->setObjectName(QString::fromLatin1(kind.objectName));
        kindLayout->addWidget(kindButtons_[i]);
        // clicked, not toggled: setChecked in selectKind does not emit clicked, so only the user's
        // choice reaches kindChosen.
        connect(kindButtons_[i], &QRadioButton::clicked, this, [this, chosen = kind.kind] { emit kindChosen(chosen); });
    }
    // AND is checked at start, matching the first entry of the table.
    kindButtons_[0]->setChecked(true);

    auto* ok = MakeButton(ObjectName::CommitFunctionButton, QStringLiteral("OK"), QString(), this);
    auto* cancel = MakeButton(ObjectName::CancelEditorButton, QStringLiteral("Отмена"), QString(), this);
    auto* exit = MakeButton(ObjectName::ExitEditorButton, QStringLiteral("Выход"), QString(), this);
    auto* right = new QVBoxLayout;
    right->addWidget(kindGroup);
    right->addStretch();
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addWidget(exit);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(arguments.group);
    layout->addWidget(mInputGroup_);
    layout->addLayout(right);
    // This starting size is the full size FunctionEditorPlace tries to fit when there is no kept
    // place.
    resize(640, 320);

    connect(arguments.takeButton, &QPushButton::clicked, this, [this] { emit takeSelection(false); });
    connect(mInputs.takeButton, &QPushButton::clicked, this, [this] { emit takeSelection(true); });
    connect(arguments.removeButton, &QPushButton::clicked, this, [this] { emit removeSelected(false); });
    connect(mInputs.removeButton, &QPushButton::clicked, this, [this] { emit removeSelected(true); });
    connect(ok, &QPushButton::clicked, this, &TForm1::commitRequested);
    connect(cancel, &QPushButton::clicked, this, &TForm1::cancelRequested);
    // "Выход" does exactly what "Отмена" does.
    connect(exit, &QPushButton::clicked, this, &TForm1::cancelRequested);
    // Enter is "OK" and Esc is "Отмена", wherever the focus is in the editor.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &TForm1::commitRequested);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &TForm1::cancelRequested);
}

void TForm1::showBeside(const EditorNeighbourhood& around)
{
    // An editor already shown keeps its place and size; the caller only raises it.
    if (isVisible())
        return;
    // The screen holding the lists' centre; the primary screen when that point lies on none.
    const QScreen* screen = QGuiApplication::screenAt(around.keepClear.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    // The frame the window manager adds is known once the editor was shown; guessed before.
    QSize frame = frameGeometry().size() - size();
    // Before the first show the frame and client geometry are the same, so the difference is empty
    // and a 30-pixel title bar is assumed.
    if (frame.isEmpty())
        frame = QSize(0, 30);
    // Settings are read only until a place is known; after that the place kept in memory wins.
    if (!keptPlace_) {
        const QRect saved = UserSettings().value(QString::fromLatin1(kPlaceKey)).toRect();
        if (saved.isValid())
            keptPlace_ = saved;
    }
    if (keptPlace_) {
        // A saved size smaller than the current layout needs is enlarged to it.
        resize(keptPlace_->size().expandedTo(minimumSizeHint()));
        // Clamped with the frame included: on a screen 1920 wide with a 640 wide frame, x ends up
        // at 1280 at most.
        move(KeepOnScreen(keptPlace_->topLeft(), size() + frame, available));
    } else {
        // Sizes go in with the frame, and the frame is taken off again for resize; the top-left is
        // used as is because move() places the frame.
        const QRect place = FunctionEditorPlace(around, size() + frame, minimumSizeHint() + frame, available);
        resize(place.size() - frame);
        move(place.topLeft());
    }
    show();
}

void TForm1::showState(const FunctionEditorState& state)
{
    setWindowTitle(state.editMode ? QStringLiteral("Изменение функции ") + Q(state.editedFunctionName)
                                  : QStringLiteral("Создание группы/функции"));
    // Both lists are refilled from the state each time, so they show exactly what the main window
    // keeps.
    FillListBox(argumentList_, state.arguments);
    FillListBox(mInputList_, state.mInputs);
    selectKind(state.kind);
}

std::vector<std::size_t> TForm1::selectedArguments() const
{
    return SelectedRows(argumentList_);
}

std::vector<std::size_t> TForm1::selectedMInputs() const
{
    return SelectedRows(mInputList_);
}

void TForm1::selectKind(FunctionKind kind)
{
    for (std::size_t i = 0; i < std::size(kKindButtons); ++i) {
        if (kKindButtons[i].kind == kind)
            kindButtons_[i]->setChecked(true);
    }
    // Only the breaker-failure kind uses M-inputs.
    mInputGroup_->setEnabled(kind == FunctionKind::breakerFailure);
    // Row selections in the editor's lists are dropped each time the state is shown.
    mInputList_->clearSelection();
    argumentList_->clearSelection();
}

// A window manager that minimises or restores the editor is no show or close
// of the user's.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a minimise or restore.
    if (!event->spontaneous())
        emit shown();
}

void TForm1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Where the engineer left it, for the next time and the next run.
    keptPlace_ = QRect(pos(), size());
    UserSettings().setValue(QString::fromLatin1(kPlaceKey), *keptPlace_);
    if (!event->spontaneous())
        emit closed();
}
