// The page "Логика": the sensor, discrete-input, function and output lists,
// the function's program view and the buttons that add, change and delete
// functions and bind and unbind outputs. The function editor, which the main
// window keeps, picks its arguments in this page's lists; its requests are
// commands of this page.
#pragma once

#include "app/command_runner.h"
#include "app/editor_place.h"

#include "logic/function_editor.h"

#include <QWidget>

#include <array>
#include <optional>

class QListWidget;
class TForm1;

class LogicPageWidget : public QWidget {
    Q_OBJECT
public:
    LogicPageWidget(CommandRunner& runner, FunctionEditorState& editor, TForm1& editorWindow,
                    QWidget* parent = nullptr);

    // Every list of the project as it is now, an empty program view, and the
    // editor's state (after undo, redo or a command that failed half-way).
    void showProject(const Project& project);
    // After every command: the program view follows the function it shows
    // (its program after "Изменить" and "OK"), or empties when that entry is gone.
    void followProject(const Project& project);

private:
    // Commands of the page
    void openFunctionEditor();
    void functionListDoubleClicked();
    void showFunctionProgram();
    void changeFunction();
    void deleteFunctions();
    void bindOutput();
    void unbindOutput();

    // Requests of the function editor
    void takeSelectionIntoEditor(bool intoMInputs);
    void removeFromEditor(bool fromMInputs);
    void chooseKind(FunctionKind kind);
    void commitFunction();
    void cancelEditor();

    void connectEditor();
    void showEditor();
    EditorNeighbourhood editorNeighbourhood() const;
    LogicSelection selection() const;
    void clearSelections(bool outputsToo);
    void showSignalLists(const Project& project);
    void showFunctions(const Project& project);

    CommandRunner& runner_;
    QWidget* sensorGroup_ = nullptr;
    QWidget* inputGroup_ = nullptr;
    std::array<QWidget*, 3> functionButtons_{}; // "Добавить", "Изменить", "Удалить"
    FunctionEditorState& editor_;
    TForm1& editorWindow_;
    QListWidget* sensorList_ = nullptr;
    QListWidget* discreteInputList_ = nullptr;
    QListWidget* functionList_ = nullptr;
    QListWidget* programView_ = nullptr;
    QListWidget* outputList_ = nullptr;
    // The entry the program view shows, and the length of the function list then.
    std::optional<std::size_t> shownProgramRow_;
    std::size_t shownProgramListSize_ = 0;
};
