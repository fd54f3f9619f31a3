/*
 * Shows a test plan as a list of steps under a status line and keeps the ticks made on it in
 * results_, keyed by the plan's fingerprint. showPlan replaces the plan and rebuilds one row per
 * step, and showStepText draws each row from its step and the ticks stored under the current
 * fingerprint. Choosing a row enables the three buttons and emits stepChosen. The buttons call
 * tick, which sets, overwrites or erases that step's result and redraws only its row. showPlan
 * never clears results_, so the ticks reappear whenever a plan with the same fingerprint is shown
 * again.
 */
#include "app/test_plan_panel.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A long step wraps at its words; the outputs' table beside keeps the rest.
constexpr int kWidestStepList = 240;

} // namespace

TestPlanPanel::TestPlanPanel(QWidget* parent) : QWidget(parent)
{
    auto* group = MakeGroup(QStringLiteral("Программа испытаний"), this);
    status_ = new QLabel(group);
    stepList_ = MakeListBox(ObjectName::CheckStepList,
                            QStringLiteral("Шаги испытаний: выбранный шаг задаёт входы, у выходов — что ожидается"),
                            QAbstractItemView::SingleSelection, group);
    stepList_->setWordWrap(true);
    stepList_->setResizeMode(QListView::Adjust);
    passedButton_ = MakeButton(ObjectName::CheckStepPassedButton, QStringLiteral("Норма"),
                               QStringLiteral("Шаг выполнен: сработали ровно ожидаемые выходы"), group);
    failedButton_ = MakeButton(ObjectName::CheckStepFailedButton, QStringLiteral("Не норма"),
                               QStringLiteral("Шаг не выполнен"), group);
    clearButton_ = MakeButton(ObjectName::CheckStepClearButton, QStringLiteral("Снять"),
                              QStringLiteral("Снять отметку шага"), group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(passedButton_);
    buttons->addWidget(failedButton_);
    buttons->addWidget(clearButton_);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(status_);
    layout->addWidget(stepList_, 1);
    layout->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(group);

    // chosenStep yields nullptr for no row (-1) or for a row past the steps, so the buttons and
    // the stepChosen listeners follow the same test.
    connect(stepList_, &QListWidget::currentRowChanged, this, [this] {
        const TestStep* step = chosenStep();
        passedButton_->setEnabled(step != nullptr);
        failedButton_->setEnabled(step != nullptr);
        clearButton_->setEnabled(step != nullptr);
        emit stepChosen(step);
    });
    connect(passedButton_, &QPushButton::clicked, this, [this] { tick(StepResult::passed); });
    connect(failedButton_, &QPushButton::clicked, this, [this] { tick(StepResult::failed); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { tick(std::nullopt); });
    showPlan(TestPlan());
}

void TestPlanPanel::showPlan(TestPlan plan)
{
    plan_ = std::move(plan);
    // Blocks currentRowChanged while the list is emptied and refilled, so no stepChosen fires
    // mid-rebuild; the buttons are disabled by hand at the end instead.
    const QSignalBlocker blocker(stepList_);
    stepList_->clear();
    // A refusal is long: in full in the tool tip.
    status_->setToolTip(plan_.refusal ? Q(*plan_.refusal)
                                      : QStringLiteral("Выбранный шаг задаёт входы: его входы 1, все остальные 0"));
    // A refusal wins over any steps the plan carries; otherwise a plan of 12 steps reads «Шагов:
    // 12».
    if (plan_.refusal)
        status_->setText(QStringLiteral("Программа испытаний не составлена"));
    else if (plan_.steps.empty())
        status_->setText(QStringLiteral("Нет программы испытаний."));
    else
        status_->setText(QStringLiteral("Шагов: %1").arg(plan_.steps.size()));
    // Items are created in step order, so row n shows plan_.steps[n], which showStepText relies
    // on.
    for (std::size_t row = 0; row < plan_.steps.size(); ++row) {
        new QListWidgetItem(stepList_);
        showStepText(row);
    }
    FitListWidthToItems(stepList_, kWidestStepList);
    passedButton_->setEnabled(false);
    failedButton_->setEnabled(false);
    clearButton_->setEnabled(false);
}

const TestStep* TestPlanPanel::chosenStep() const
{
    const int row = stepList_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= plan_.steps.size())
        return nullptr;
    // The pointer leads into plan_.steps and stays valid only until the next showPlan replaces
    // plan_.
    return &plan_.steps[static_cast<std::size_t>(row)];
}

StepResults TestPlanPanel::results(const Text& fingerprint) const
{
    // Uses find rather than operator[], so an unknown fingerprint yields empty results without
    // adding an entry.
    const auto found = results_.find(fingerprint);
    return found == results_.end() ? StepResults() : found->second;
}

void TestPlanPanel::tick(std::optional<StepResult> result)
{
    const TestStep* step = chosenStep();
    if (step == nullptr)
        return;
    // operator[] creates the fingerprint's entry on the first tick. A result overwrites any
    // earlier one for the step number, and std::nullopt erases it, which does nothing if there was
    // none.
    StepResults& results = results_[plan_.fingerprint];
    if (result)
        results[step->number] = *result;
    else
        results.erase(step->number);
    // Relies on step numbers counting from 1 in row order: step 8 is redrawn on row 7.
    showStepText(step->number - 1);
}

// «✔ 8. ВОД 003, МТЗ 001 → 3 выхода», the purposes in its tool tip.
void TestPlanPanel::showStepText(std::size_t row)
{
    const TestStep& step = plan_.steps[row];
    // operator[] here adds an empty entry for a fingerprint with no ticks yet.
    const StepResults& results = results_[plan_.fingerprint];
    const auto result = results.find(step.number);
    QString mark = QStringLiteral("    ");
    if (result != results.end())
        mark = result->second == StepResult::passed ? QStringLiteral("✔ ") : QStringLiteral("✘ ");
    QStringList set;
    for (const Text& name : step.set)
        set << Q(name);
    const QString outputs =
        step.on.empty() ? QStringLiteral("ничего") : QStringLiteral("выходов: %1").arg(step.on.size());
    QListWidgetItem* item = stepList_->item(static_cast<int>(row));
    // For a passed step 8 that sets «ВОД 003» and «МТЗ 001» with 3 outputs on, the text is «✔ 8.
    // ВОД 003, МТЗ 001 → выходов: 3»; no signals reads «без сигналов», and no outputs reads
    // «ничего».
    item->setText(QStringLiteral("%1%2. %3 → %4")
                      .arg(mark)
                      .arg(step.number)
                      .arg(set.isEmpty() ? QStringLiteral("без сигналов") : set.join(QStringLiteral(", ")), outputs));
    QStringList purposes;
    for (const TestPurpose& purpose : step.purposes)
        purposes << Q(TestPurposeText(plan_, purpose));
    item->setToolTip(purposes.join(QLatin1Char('\n')));
    // The foreground stays set on the item, so a cleared tick must restore the palette's text
    // colour.
    if (result != results.end())
        item->setForeground(result->second == StepResult::passed ? QColor(0x1B, 0x6E, 0x20) : QColor(0xB0, 0x10, 0x10));
    else
        item->setForeground(palette().color(QPalette::Text));
}
