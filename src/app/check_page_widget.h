// The page "Проверка": the device offline. Every sensor, discrete input and
// breaker-failure register is a toggle; every bound output of every generated
// block is lit or dark, every function shows its value, and the selected
// output its trip terms. The values come from the generated images run on the
// one-bit machine, the same words "Записать" sends. Without a clean
// generation over the project as it is, the page says why and shows nothing.
#pragma once

#include "app/command_runner.h"

#include "review/offline_check.h"
#include "review/test_protocol.h"

#include <QIcon>
#include <QWidget>

#include <map>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TestPlanPanel;
struct TestStep;

class CheckPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit CheckPageWidget(CommandRunner& runner, QWidget* parent = nullptr);

    // Any command may have changed the project: shown again at once when the
    // page is visible, else when it is next shown.
    void projectMayHaveChanged();

    // The steps ticked on the test plan of this fingerprint while the window is open.
    StepResults stepResults(const Text& fingerprint) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Commands of the page; none changes the project.
    void showProject();
    void toggleInput(QListWidgetItem* item);
    void setAllInputs(bool value);
    void showTripTerms();
    void chooseStep(const TestStep* step);

    void runOwn(const CommandRunner::Command& command);
    void fill(const Project& project);
    void showFunctionTexts(const Project& project);
    void showValues(const Project& project);
    void showExpected();

    CommandRunner& runner_;
    const QIcon litLamp_;
    const QIcon darkLamp_;
    OfflineCheck check_;
    std::map<Text, bool> inputValues_; // kept by name across generations
    std::vector<int> shownOutputs_;    // -1 before the first value
    std::vector<int> shownFunctions_;
    std::vector<int> expectedOutputs_; // by output row: -1 no step chosen, else 0 or 1
    bool outOfDate_ = true;
    bool inOwnCommand_ = false;
    bool filling_ = false;

    QLabel* status_ = nullptr;
    QListWidget* inputList_ = nullptr;
    QPushButton* allZeroButton_ = nullptr;
    QPushButton* allOneButton_ = nullptr;
    QTreeWidget* outputTable_ = nullptr;
    QListWidget* functionList_ = nullptr;
    QPlainTextEdit* tripTermsView_ = nullptr;
    TestPlanPanel* planPanel_ = nullptr;
};
