// The page "Логика" and the function editor's requests.
#include "app/app_text.h"
#include "app/function_editor.h"
#include "app/main_window.h"

#include "logic/logic_page.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// Rows come out ascending whatever order they were picked in; current stays empty when currentRow
// is -1, meaning the list has no current item.
ListSelection SelectionOf(const QListWidget* list)
{
    ListSelection selection;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
        selection.selected.push_back(static_cast<std::size_t>(index.row()));
    std::sort(selection.selected.begin(), selection.selected.end());
    if (list->currentRow() >= 0)
        selection.current = static_cast<std::size_t>(list->currentRow());
    return selection;
}

// Clearing first makes the list hold exactly the given texts; an empty vector leaves it empty.
void FillListBox(QListWidget* list, const std::vector<Text>& texts)
{
    list->clear();
    for (const Text& text : texts)
        list->addItem(Q(text));
}

} // namespace

void TForm2::connectLogicPage()
{
    // The buttons are looked up by object name, so these strings must match the names the page's
    // buttons are given.
    auto button = [this](const char* name) { return findChild<QPushButton*>(QString::fromLatin1(name)); };
    connect(button("Button2"), &QPushButton::clicked, this, &TForm2::openFunctionEditor);
    connect(button("Button11"), &QPushButton::clicked, this, &TForm2::changeFunction);
    connect(button("Button3"), &QPushButton::clicked, this, &TForm2::deleteFunctions);
    connect(button("Button4"), &QPushButton::clicked, this, &TForm2::bindOutput);
    connect(button("Button5"), &QPushButton::clicked, this, &TForm2::unbindOutput);
    // A double click in the sensor or discrete-input list only drops that list's selection.
    connect(listBox1_, &QListWidget::itemDoubleClicked, listBox1_, &QListWidget::clearSelection);
    connect(listBox2_, &QListWidget::itemDoubleClicked, listBox2_, &QListWidget::clearSelection);
    connect(listBox3_, &QListWidget::itemClicked, this, &TForm2::showFunctionProgram);
    connect(listBox3_, &QListWidget::itemDoubleClicked, this, &TForm2::functionListDoubleClicked);

    // The editor window only sends requests; editor_ and project_ live here, and each handler
    // pushes editor_ back with showState.
    connect(form1_, &TForm1::takeSelection, this, &TForm2::editorTakeSelection);
    connect(form1_, &TForm1::removeSelected, this, &TForm2::editorRemoveSelected);
    connect(form1_, &TForm1::kindChosen, this, &TForm2::editorKindChosen);
    connect(form1_, &TForm1::commitRequested, this, &TForm2::editorCommit);
    connect(form1_, &TForm1::cancelRequested, this, &TForm2::editorCancel);
    // Opening the editor clears all four lists, outputs included, so arguments are taken from rows
    // picked afterwards.
    connect(form1_, &TForm1::shown, this, [this] { clearLogicSelections(true); });
    connect(form1_, &TForm1::closed, this, [this] { editor_.editMode = false; });
}

LogicSelection TForm2::logicSelection() const
{
    // Aggregate order: sensors, discrete inputs, functions, outputs; the handlers below read the
    // functions and outputs members.
    return {SelectionOf(listBox1_), SelectionOf(listBox2_), SelectionOf(listBox3_), SelectionOf(listBox4_)};
}

void TForm2::clearLogicSelections(bool outputsToo)
{
    listBox1_->clearSelection();
    listBox2_->clearSelection();
    listBox3_->clearSelection();
    if (outputsToo)
        listBox4_->clearSelection();
}

void TForm2::openFunctionEditor()
{
    clearLogicSelections(false);
    form1_->showState(editor_);
    form1_->show();
    form1_->raise();
    form1_->activateWindow();
}

void TForm2::showFunctionProgram()
{
    runCommand([this] {
        // While the editor is open a click does not replace the program view; with no current
        // function there is nothing to show.
        if (form1_->isVisible() || listBox3_->currentRow() < 0)
            return;
        FillListBox(listBox6_, FunctionProgramView(project_, static_cast<std::size_t>(listBox3_->currentRow())));
    });
}

void TForm2::functionListDoubleClicked()
{
    // With the editor open a double click only deselects the function list instead of reopening
    // the editor.
    if (form1_->isVisible())
        listBox3_->clearSelection();
    else
        openFunctionEditor();
}

void TForm2::changeFunction()
{
    runCommand([this] {
        if (listBox3_->currentRow() < 0)
            return;
        // The chosen function is loaded into editor_ before the editor is shown, so showState
        // displays the loaded state.
        ChangeFunction(project_, editor_, static_cast<std::size_t>(listBox3_->currentRow()));
        openFunctionEditor();
    });
}

void TForm2::deleteFunctions()
{
    runCommand([this] {
        // The list and program view are redrawn only when DeleteFunctions reports a deletion; the
        // view is cleared since its function may be gone.
        if (DeleteFunctions(project_, logicSelection().functions.selected, *dialogs_)) {
            refreshFunctionList();
            listBox6_->clear();
        }
    });
}

void TForm2::bindOutput()
{
    runCommand([this] {
        const BindOutcome outcome = BindOutput(project_, logicSelection(), *dialogs_);
        // Signal lists are redrawn only after a binding; the selections survive only a
        // refusedKeepSelections outcome.
        if (outcome == BindOutcome::bound)
            refreshSignalLists();
        if (outcome != BindOutcome::refusedKeepSelections)
            clearLogicSelections(true);
    });
}

void TForm2::unbindOutput()
{
    runCommand([this] {
        // The lists are rebuilt even when nothing was unbound; a returned row becomes current
        // again, left unselected.
        const auto row = UnbindOutput(project_, logicSelection().outputs.current);
        refreshSignalLists();
        if (row)
            listBox4_->setCurrentRow(static_cast<int>(*row));
        listBox4_->clearSelection();
    });
}

void TForm2::editorTakeSelection(bool intoMInputs)
{
    runCommand([this, intoMInputs] {
        // The button decides whether the picked rows go to the M-inputs or the arguments; the main
        // lists are then cleared for the next pick.
        AddArguments(intoMInputs ? editor_.mInputs : editor_.arguments, SelectedArgumentTexts(project_, logicSelection()));
        clearLogicSelections(false);
        form1_->showState(editor_);
    });
}

void TForm2::editorRemoveSelected(bool fromMInputs)
{
    // Removal uses the rows selected in the editor's own lists, not the main window's.
    if (fromMInputs)
        RemoveArguments(editor_.mInputs, form1_->selectedMInputs());
    else
        RemoveArguments(editor_.arguments, form1_->selectedArguments());
    form1_->showState(editor_);
}

void TForm2::editorKindChosen(FunctionKind kind)
{
    editor_.kind = kind;
    form1_->showState(editor_);
}

void TForm2::editorCommit()
{
    runCommand([this] {
        // editMode is read before CommitFunction, which may end it; the editor hides only when a
        // change commit ended change mode, otherwise it stays open.
        const bool wasChanging = editor_.editMode;
        const CommitResult result = CommitFunction(project_, editor_, logicSelection(), *dialogs_);
        if (result.tookMainSelection)
            clearLogicSelections(false);
        if (result.outcome != CommitOutcome::refused)
            refreshFunctionList();
        if (wasChanging && !editor_.editMode)
            form1_->hide();
        form1_->showState(editor_);
    });
}

void TForm2::editorCancel()
{
    // editor_ is closed first and shown before hiding, so a reopened editor starts from the closed
    // state.
    CloseFunctionEditor(editor_);
    form1_->showState(editor_);
    form1_->hide();
}
