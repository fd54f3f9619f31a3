/*
 * Builds the logic page: sensor and discrete-input lists, the function list with the program of
 * one function below it, and the discrete outputs with bind and unbind. Each button and click runs
 * its work as a command of the runner, so nothing changes the project while a write runs. The page
 * and the editor window share the FunctionEditorState the caller owns: the page changes it, then
 * passes it to TForm1::showState. The page also takes the editor's signals and reads the
 * selections in its own lists as the editor's arguments. showProject refills everything, and
 * followProject keeps the program view in step with later changes of the project.
 */
#include "app/logic_page_widget.h"

#include "app/function_editor.h"
#include "app/object_names.h"
#include "app/page_widgets.h"
#include "app/signal_tool_tips.h"

#include "logic/logic_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The current entry counts only while it is highlighted: Qt keeps a current
// row after its selection is cleared, and the engineer no longer sees it.
std::optional<std::size_t> CurrentRow(const QListWidget* list)
{
    // currentRow() is -1 when there is no current row.
    const int row = list->currentRow();
    if (row < 0 || !list->item(row)->isSelected())
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

ListSelection SelectionOf(const QListWidget* list)
{
    return {SelectedRows(list), CurrentRow(list)};
}

} // namespace

// The editor state and the editor window are only referenced, so both must outlive the page.
LogicPageWidget::LogicPageWidget(CommandRunner& runner, FunctionEditorState& editor, TForm1& editorWindow,
                                 QWidget* parent)
    : QWidget(parent), runner_(runner), editor_(editor), editorWindow_(editorWindow)
{
    setObjectName(QString::fromLatin1(ObjectName::LogicPage));

    // Kept so editorNeighbourhood can find the lists on screen.
    auto* sensorGroup = sensorGroup_ = MakeGroup(QStringLiteral("ВОД"), this);
    sensorList_ = MakeListBox(ObjectName::SensorList, QStringLiteral("Список ВОД"),
                              QAbstractItemView::ExtendedSelection, sensorGroup);
    (new QVBoxLayout(sensorGroup))->addWidget(sensorList_);

    auto* inputGroup = inputGroup_ = MakeGroup(QStringLiteral("Д.входы"), this);
    discreteInputList_ = MakeListBox(ObjectName::DiscreteInputList, QStringLiteral("Список дискретных входов"),
                                     QAbstractItemView::ExtendedSelection, inputGroup);
    (new QVBoxLayout(inputGroup))->addWidget(discreteInputList_);

    auto* functionGroup = MakeGroup(QStringLiteral("Группы/Функции"), this);
    auto* addButton = MakeButton(ObjectName::AddFunctionButton, QStringLiteral("Добавить"),
                                 QStringLiteral("Вызов диалога формирования функции"), functionGroup);
    auto* changeButton =
        MakeButton(ObjectName::ChangeFunctionButton, QStringLiteral("Изменить"), QString(), functionGroup);
    auto* deleteButton = MakeButton(ObjectName::DeleteFunctionsButton, QStringLiteral("Удалить"),
                                    QStringLiteral("Удалить выбранную функцию из списка"), functionGroup);
    functionList_ = MakeListBox(ObjectName::FunctionList, QStringLiteral("Список функций"),
                                QAbstractItemView::ExtendedSelection, functionGroup);
    functionList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    programView_ = MakeListBox(ObjectName::FunctionProgramView, QStringLiteral("Программа функции"),
                               QAbstractItemView::SingleSelection, functionGroup);
    // Kept for editorNeighbourhood: the editor must not cover these buttons either.
    functionButtons_ = {addButton, changeButton, deleteButton};
    auto* functionButtons = new QHBoxLayout;
    functionButtons->addWidget(addButton);
    functionButtons->addWidget(changeButton);
    functionButtons->addWidget(deleteButton);
    auto* functionLayout = new QVBoxLayout(functionGroup);
    functionLayout->addLayout(functionButtons);
    functionLayout->addWidget(functionList_, 1);
    functionLayout->addWidget(programView_, 1);

    auto* outputGroup = MakeGroup(QStringLiteral("Д.выходы"), this);
    outputList_ = MakeListBox(ObjectName::OutputList, QStringLiteral("Список дескретных выходов"),
                              QAbstractItemView::SingleSelection, outputGroup);
    auto* bindButton =
        MakeButton(ObjectName::BindOutputButton, QStringLiteral("Связать"),
                   QStringLiteral("Связать дискретный выход с функцией, ВОД или дискретным входом"), outputGroup);
    auto* unbindButton = MakeButton(ObjectName::UnbindOutputButton, QStringLiteral("Развязать"),
                                    QStringLiteral("Отменить связь дискретног овыхода"), outputGroup);
    auto* outputLayout = new QVBoxLayout(outputGroup);
    outputLayout->addWidget(outputList_);
    outputLayout->addWidget(bindButton);
    outputLayout->addWidget(unbindButton);

    auto* layout = new QHBoxLayout(this);
    // The function and output groups get twice the width of each input list.
    layout->addWidget(sensorGroup, 1);
    layout->addWidget(inputGroup, 1);
    layout->addWidget(functionGroup, 2);
    layout->addWidget(outputGroup, 2);

    connect(addButton, &QPushButton::clicked, this, &LogicPageWidget::openFunctionEditor);
    connect(changeButton, &QPushButton::clicked, this, &LogicPageWidget::changeFunction);
    connect(deleteButton, &QPushButton::clicked, this, &LogicPageWidget::deleteFunctions);
    connect(bindButton, &QPushButton::clicked, this, &LogicPageWidget::bindOutput);
    connect(unbindButton, &QPushButton::clicked, this, &LogicPageWidget::unbindOutput);
    // A double click in the sensor or input list clears its selection.
    connect(sensorList_, &QListWidget::itemDoubleClicked, sensorList_, &QListWidget::clearSelection);
    connect(discreteInputList_, &QListWidget::itemDoubleClicked, discreteInputList_, &QListWidget::clearSelection);
    connect(functionList_, &QListWidget::itemClicked, this, &LogicPageWidget::showFunctionProgram);
    connect(functionList_, &QListWidget::itemDoubleClicked, this, &LogicPageWidget::functionListDoubleClicked);
    // Delete acts only while the function list has the focus.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, functionList_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &LogicPageWidget::deleteFunctions);
    // Picking an argument in the main window does not bury the editor.
    for (QListWidget* list : {sensorList_, discreteInputList_, functionList_})
        connect(list, &QListWidget::clicked, this, [this] {
            if (editorWindow_.isVisible())
                editorWindow_.raise();
        });
    // Done once; connecting again would run every editor request twice.
    connectEditor();
}

void LogicPageWidget::connectEditor()
{
    connect(&editorWindow_, &TForm1::takeSelection, this, &LogicPageWidget::takeSelectionIntoEditor);
    connect(&editorWindow_, &TForm1::removeSelected, this, &LogicPageWidget::removeFromEditor);
    connect(&editorWindow_, &TForm1::kindChosen, this, &LogicPageWidget::chooseKind);
    connect(&editorWindow_, &TForm1::commitRequested, this, &LogicPageWidget::commitFunction);
    connect(&editorWindow_, &TForm1::cancelRequested, this, &LogicPageWidget::cancelEditor);
    // A newly shown editor starts with nothing picked in any main list, outputs included.
    connect(&editorWindow_, &TForm1::shown, this, [this] { clearSelections(true); });
    // The editor is hidden whatever runs (its close box too): its state
    // follows at once, not as a command that a write would hold back.
    connect(&editorWindow_, &TForm1::closed, this, [this] { LeaveChangeMode(editor_); });
}

void LogicPageWidget::showProject(const Project& project)
{
    showSignalLists(project);
    showFunctions(project);
    programView_->clear();
    // The shown row may no longer be the same function after the whole project changed.
    shownProgramRow_.reset();
    editorWindow_.showState(editor_);
}

void LogicPageWidget::followProject(const Project& project)
{
    // Nothing to follow while no program is shown.
    if (!shownProgramRow_)
        return;
    // Any change in the number of functions drops the view: with row 3 of 5 shown, a deletion
    // leaving 4 clears it, even though row 3 still exists.
    if (*shownProgramRow_ >= project.functions.size() || project.functions.size() != shownProgramListSize_) {
        programView_->clear();
        shownProgramRow_.reset();
        return;
    }
    const std::vector<Text> view = FunctionProgramView(project, *shownProgramRow_);
    // Refilled only when the text differs, so an unchanged view keeps its selection and scroll.
    if (ListTexts(programView_) != view)
        FillListBox(programView_, view);
}

void LogicPageWidget::openFunctionEditor()
{
    // Even opening the editor waits until no write is running.
    runner_.runCommand([this](Project&, UserDialogs&) { showEditor(); });
}

void LogicPageWidget::functionListDoubleClicked()
{
    runner_.runCommand([this](Project&, UserDialogs&) {
        // While the editor is open, a double click only drops the function selection; otherwise it
        // opens the editor.
        if (editorWindow_.isVisible())
            functionList_->clearSelection();
        else
            showEditor();
    });
}

void LogicPageWidget::showFunctionProgram()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        const auto row = CurrentRow(functionList_);
        // The view is left as it is while the editor is open, or when no row is highlighted.
        if (editorWindow_.isVisible() || !row)
            return;
        FillListBox(programView_, FunctionProgramView(project, *row));
        // Row and list size are kept for followProject to check.
        shownProgramRow_ = *row;
        shownProgramListSize_ = project.functions.size();
    });
}

void LogicPageWidget::changeFunction()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        const auto row = CurrentRow(functionList_);
        if (!row)
            return;
        // The highlighted function goes into the shared editor state, which showEditor then shows.
        ChangeFunction(project, editor_, *row);
        showEditor();
    });
}

void LogicPageWidget::deleteFunctions()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // The list is refilled only when DeleteFunctions reports that something changed.
        if (DeleteFunctions(project, selection().functions.selected, dialogs))
            showFunctions(project);
    });
}

void LogicPageWidget::bindOutput()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        const BindResult result = BindOutput(project, selection(), dialogs);
        // The signal lists are refilled only after a binding changed them.
        if (result.outcome == BindOutcome::bound)
            showSignalLists(project);
        // Selections are kept only when BindOutput asks for that.
        if (result.outcome != BindOutcome::refusedKeepSelections)
            clearSelections(true);
        // The bound entry stays under the engineer's eyes where the sorted list put it.
        if (result.boundRow) {
            outputList_->setCurrentRow(static_cast<int>(*result.boundRow));
            outputList_->scrollToItem(outputList_->currentItem());
        }
    });
}

void LogicPageWidget::unbindOutput()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        // Works on the current output row even when that row is no longer highlighted.
        const auto row = UnbindOutput(project, selection().outputs.current);
        showSignalLists(project);
        if (row)
            outputList_->setCurrentRow(static_cast<int>(*row));
        // Clearing leaves a current row with no highlight, which CurrentRow no longer counts, so
        // the next command starts without a picked output.
        outputList_->clearSelection();
    });
}

void LogicPageWidget::takeSelectionIntoEditor(bool intoMInputs)
{
    runner_.runCommand([this, intoMInputs](Project& project, UserDialogs&) {
        // The texts selected in the main lists go into whichever editor list asked.
        AddArguments(intoMInputs ? editor_.mInputs : editor_.arguments, SelectedArgumentTexts(project, selection()));
        // Outputs keep their selection; only the argument sources are cleared.
        clearSelections(false);
        editorWindow_.showState(editor_);
    });
}

// Removes the rows selected in the editor's own list, not those of the main window.
void LogicPageWidget::removeFromEditor(bool fromMInputs)
{
    runner_.runCommand([this, fromMInputs](Project&, UserDialogs&) {
        if (fromMInputs)
            RemoveArguments(editor_.mInputs, editorWindow_.selectedMInputs());
        else
            RemoveArguments(editor_.arguments, editorWindow_.selectedArguments());
        editorWindow_.showState(editor_);
    });
}

void LogicPageWidget::chooseKind(FunctionKind kind)
{
    runner_.runCommand([this, kind](Project&, UserDialogs&) { editor_.kind = kind; });
    // Also when no command may run: the kind buttons show the kind kept.
    editorWindow_.showState(editor_);
}

void LogicPageWidget::commitFunction()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // Read before the commit, because CommitFunction may leave edit mode.
        const bool wasChanging = editor_.editMode;
        const CommitResult result = CommitFunction(project, editor_, selection(), dialogs);
        if (result.tookMainSelection)
            clearSelections(false);
        if (result.outcome != CommitOutcome::refused)
            showFunctions(project);
        // Only a finished change of an existing function closes the editor; after creating one it
        // stays open for the next.
        if (wasChanging && !editor_.editMode)
            editorWindow_.hide();
        editorWindow_.showState(editor_);
    });
}

void LogicPageWidget::cancelEditor()
{
    runner_.runCommand([this](Project&, UserDialogs&) {
        // The state is reset first so the editor shows the reset state as it hides.
        CloseFunctionEditor(editor_);
        editorWindow_.showState(editor_);
        editorWindow_.hide();
    });
}

// Shows the editor without blocking the window, with the arguments picked so
// far, and brings it forward when it is shown already.
void LogicPageWidget::showEditor()
{
    clearSelections(false);
    editorWindow_.showState(editor_);
    // showBeside does nothing for an editor already visible; raise and activate still bring it
    // forward.
    editorWindow_.showBeside(editorNeighbourhood());
    editorWindow_.raise();
    editorWindow_.activateWindow();
}

EditorNeighbourhood LogicPageWidget::editorNeighbourhood() const
{
    // The widget's rectangle in global screen coordinates.
    auto onScreen = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    // The union is the bounding rectangle, so the gaps between these widgets count as lists too.
    QRect lists = onScreen(sensorGroup_).united(onScreen(inputGroup_)).united(onScreen(functionList_));
    for (const QWidget* button : functionButtons_)
        lists = lists.united(onScreen(button));
    // Only the program view may be covered.
    return {lists, onScreen(programView_)};
}

LogicSelection LogicPageWidget::selection() const
{
    // Sensors, discrete inputs, functions, outputs: the order LogicSelection takes them in.
    return {SelectionOf(sensorList_), SelectionOf(discreteInputList_), SelectionOf(functionList_),
            SelectionOf(outputList_)};
}

void LogicPageWidget::clearSelections(bool outputsToo)
{
    sensorList_->clearSelection();
    discreteInputList_->clearSelection();
    functionList_->clearSelection();
    if (outputsToo)
        outputList_->clearSelection();
}

void LogicPageWidget::showSignalLists(const Project& project)
{
    FillListBox(sensorList_, project.sensors.items());
    FillListBox(discreteInputList_, project.discreteInputs.items());
    FillListBox(outputList_, project.outputs.items());
    // Sensors and discrete inputs get input-origin tips; the output list gets output tips.
    SetOriginToolTips(sensorList_, project, SignalListKind::inputs);
    SetOriginToolTips(discreteInputList_, project, SignalListKind::inputs);
    SetOriginToolTips(outputList_, project, SignalListKind::outputs);
}

void LogicPageWidget::showFunctions(const Project& project)
{
    // Only the function texts are refilled; the program view is left to followProject.
    FillListBox(functionList_, FunctionTexts(project));
}
