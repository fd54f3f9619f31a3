// The test plan walked on the page "Проверка": the steps of the plan in a
// list; choosing one asks the page to set the inputs to it; "Норма" and
// "Не норма" tick the chosen step. The ticks are kept while the window is
// open (by the configuration's fingerprint, so that they belong to the
// images they were made on), never in the project files, and the printed
// protocol carries them.
#pragma once

#include "review/test_plan.h"
#include "review/test_protocol.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QListWidget;
class QPushButton;

class TestPlanPanel : public QWidget {
    Q_OBJECT
public:
    explicit TestPlanPanel(QWidget* parent = nullptr);

    // The plan of the project as the page shows it now (a refused one shows
    // its reason and no steps).
    void showPlan(TestPlan plan);
    const TestPlan& plan() const { return plan_; }
    // The chosen step, none when no step is chosen.
    const TestStep* chosenStep() const;
    // The ticks made on the plan of this fingerprint.
    StepResults results(const Text& fingerprint) const;

signals:
    // A step was chosen (nullptr: none is).
    void stepChosen(const TestStep* step);

private:
    void tick(std::optional<StepResult> result);
    void showStepText(std::size_t row);

    TestPlan plan_;
    std::map<Text, StepResults> results_; // by fingerprint
    QLabel* status_ = nullptr;
    QListWidget* stepList_ = nullptr;
    QPushButton* passedButton_ = nullptr;
    QPushButton* failedButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
};
