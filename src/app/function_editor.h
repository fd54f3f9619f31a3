// The function editor "Создание группы/функции": a non-modal window whose
// arguments are picked in the main window's lists while it is open. It shows
// the editor state the main window keeps and reports what the user asks.
#pragma once

#include "app/editor_place.h"

#include "logic/function_editor.h"

#include <QWidget>

#include <optional>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    void showState(const FunctionEditorState& state);
    // Shows the editor where it was last, at the size it had (in this run or
    // an earlier one), or the first time beside the argument lists of `around`.
    void showBeside(const EditorNeighbourhood& around);
    std::vector<std::size_t> selectedArguments() const;
    std::vector<std::size_t> selectedMInputs() const;

signals:
    void takeSelection(bool intoMInputs);  // "Изменить" of either group
    void removeSelected(bool fromMInputs); // "Удалить" of either group
    void kindChosen(FunctionKind kind);
    void commitRequested(); // "OK"
    void cancelRequested(); // "Отмена", "Выход"
    void shown();
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ArgumentGroup {
        QGroupBox* group = nullptr;
        QListWidget* list = nullptr;
        QPushButton* takeButton = nullptr;
        QPushButton* removeButton = nullptr;
    };
    struct ArgumentGroupNames {
        const char* group;
        const char* list;
        const char* takeButton;
        const char* removeButton;
    };
    ArgumentGroup makeArgumentGroup(const QString& title, const ArgumentGroupNames& names);
    void selectKind(FunctionKind kind);

    QListWidget* argumentList_ = nullptr;
    QListWidget* mInputList_ = nullptr;
    QGroupBox* mInputGroup_ = nullptr;
    QRadioButton* kindButtons_[3] = {};
    std::optional<QRect> keptPlace_; // where the editor was last, and its size
};
