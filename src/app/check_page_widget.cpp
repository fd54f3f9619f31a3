/*
 * Builds the offline check page and keeps it in step with the project. Every access to the project
 * goes through runOwn, which runs a command on the shared CommandRunner while inOwnCommand_ is
 * set, so that projectMayHaveChanged ignores calls made during the page's own commands.
 * showProject prepares the check and then either rebuilds every widget with fill or, when the
 * generation is unchanged, only refreshes the functions' tool tips; showValues then runs the check
 * with the inputs held in inputValues_ and repaints only rows whose value changed. showExpected
 * marks the expected column against the plan step chosen by chooseStep. filling_ is set while the
 * code itself changes check states, so toggleInput does not react to them.
 */
#include "app/check_page_widget.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"
#include "app/test_plan_panel.h"

#include "codegen/trip_terms.h"
#include "review/breaker_failure_note.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indices of the output table's columns in header order; kColumnCount bounds the loops that give
// every column of a row the same tool tip and font.
enum OutputColumn { kAddress, kBlock, kOutput, kSource, kValue, kExpected, kColumnCount };

// A lit or a dark lamp.
QIcon Lamp(bool lit)
{
    // A 14×14 transparent image with an 11-pixel circle inset by 1.5 pixels: red with a darker
    // outline when lit, light grey with a grey outline when dark.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lit ? QColor(0x9A, 0x10, 0x10) : QColor(0x70, 0x70, 0x70), 1.2));
    painter.setBrush(lit ? QColor(0xE5, 0x2B, 0x2B) : QColor(0xD8, 0xD8, 0xD8));
    painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return QIcon(pixmap);
}

// Signal and function names are short; a damaged project's long ones are
// read in the tool tip.
constexpr int kWidestNameList = 240;

QString FunctionValueText(const Text& name, int value)
{
    return QStringLiteral("%1 = %2").arg(Q(name)).arg(value);
}

// Address 0 is shown as a dash instead of a number; any other address is padded to width 3.
QString AddressText(std::uint8_t address)
{
    return address == 0 ? QStringLiteral("—") : Q(ZeroPadded(address, 3));
}

} // namespace

// Both lamp icons are made once here and shared by every row of the output table and the function
// list.
CheckPageWidget::CheckPageWidget(CommandRunner& runner, QWidget* parent)
    : QWidget(parent), runner_(runner), litLamp_(Lamp(true)), darkLamp_(Lamp(false))
{
    setObjectName(QString::fromLatin1(ObjectName::CheckPage));

    status_ = new QLabel(this);
    status_->setObjectName(QString::fromLatin1(ObjectName::CheckStatus));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* inputGroup = MakeGroup(QStringLiteral("Входы"), this);
    allZeroButton_ = MakeButton(ObjectName::CheckAllZeroButton, QStringLiteral("все 0"),
                                QStringLiteral("Все входы в 0"), inputGroup);
    allOneButton_ =
        MakeButton(ObjectName::CheckAllOneButton, QStringLiteral("все 1"), QStringLiteral("Все входы в 1"), inputGroup);
    inputList_ = MakeListBox(ObjectName::CheckInputList,
                             QStringLiteral("ВОД, дискретные входы и регистры УРОВ: отметка — сигнал есть"),
                             QAbstractItemView::SingleSelection, inputGroup);
    auto* inputButtons = new QHBoxLayout;
    inputButtons->addWidget(allZeroButton_);
    inputButtons->addWidget(allOneButton_);
    auto* inputLayout = new QVBoxLayout(inputGroup);
    inputLayout->addLayout(inputButtons);
    inputLayout->addWidget(inputList_);

    auto* outputGroup = MakeGroup(QStringLiteral("Выходы блоков"), this);
    outputTable_ = new QTreeWidget(outputGroup);
    outputTable_->setObjectName(QString::fromLatin1(ObjectName::CheckOutputTable));
    outputTable_->setToolTip(QStringLiteral("Связанные выходы сгенерированных блоков: горит — выход сработал"));
    outputTable_->setRootIsDecorated(false);
    outputTable_->setUniformRowHeights(true);
    outputTable_->setAllColumnsShowFocus(true);
    outputTable_->setHeaderLabels({QStringLiteral("Адрес"), QStringLiteral("Блок"), QStringLiteral("Выход"),
                                   QStringLiteral("Источник"), QStringLiteral("Значение"),
                                   QStringLiteral("Ожидается")});
    // The last column keeps its width; the Output column stretches to take the spare width, the
    // Block column fits its contents.
    outputTable_->header()->setStretchLastSection(false);
    outputTable_->header()->setSectionResizeMode(kBlock, QHeaderView::ResizeToContents);
    outputTable_->header()->setSectionResizeMode(kOutput, QHeaderView::Stretch);
    KeepSelectionVisible(outputTable_);
    tripTermsView_ = new QPlainTextEdit(outputGroup);
    tripTermsView_->setObjectName(QString::fromLatin1(ObjectName::CheckTripTerms));
    tripTermsView_->setToolTip(QStringLiteral("Термы срабатывания выбранного выхода, прочитанные из образа программы"));
    tripTermsView_->setReadOnly(true);
    auto* outputSplitter = new QSplitter(Qt::Vertical, outputGroup);
    outputSplitter->addWidget(outputTable_);
    outputSplitter->addWidget(tripTermsView_);
    // The table gets three parts of the height for each part of the trip terms view.
    outputSplitter->setStretchFactor(0, 3);
    outputSplitter->setStretchFactor(1, 1);
    (new QVBoxLayout(outputGroup))->addWidget(outputSplitter);

    auto* functionGroup = MakeGroup(QStringLiteral("Функции"), this);
    // Function values are only displayed, so their rows cannot be selected.
    functionList_ = MakeListBox(ObjectName::CheckFunctionList, QStringLiteral("Значения функций"),
                                QAbstractItemView::NoSelection, functionGroup);
    (new QVBoxLayout(functionGroup))->addWidget(functionList_);

    planPanel_ = new TestPlanPanel(this);

    // The plan's steps above the short signal and function names, each as
    // wide as it needs; the outputs' table beside them takes the rest, so
    // that at 1024×768 no name is cut short.
    for (QWidget* narrow :
         {static_cast<QWidget*>(planPanel_), static_cast<QWidget*>(inputGroup), static_cast<QWidget*>(functionGroup)})
        narrow->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The outputs take whatever width the narrow groups leave over.
    outputGroup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* signalRow = new QHBoxLayout;
    signalRow->addWidget(inputGroup);
    signalRow->addWidget(functionGroup);
    auto* leftColumn = new QVBoxLayout;
    // In the left column the plan gets three parts of the height, the inputs and functions two.
    leftColumn->addWidget(planPanel_, 3);
    leftColumn->addLayout(signalRow, 2);
    auto* columns = new QHBoxLayout;
    columns->addLayout(leftColumn, 0);
    columns->addWidget(outputGroup, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addLayout(columns, 1);

    // itemChanged also fires for check states set by the code; those are kept out by filling_ in
    // toggleInput.
    connect(inputList_, &QListWidget::itemChanged, this, &CheckPageWidget::toggleInput);
    connect(allZeroButton_, &QPushButton::clicked, this, [this] { setAllInputs(false); });
    connect(allOneButton_, &QPushButton::clicked, this, [this] { setAllInputs(true); });
    connect(outputTable_, &QTreeWidget::itemSelectionChanged, this, &CheckPageWidget::showTripTerms);
    connect(planPanel_, &TestPlanPanel::stepChosen, this, &CheckPageWidget::chooseStep);
}

StepResults CheckPageWidget::stepResults(const Text& fingerprint) const
{
    // The results are held by the plan panel, which answers by fingerprint.
    return planPanel_->results(fingerprint);
}

void CheckPageWidget::projectMayHaveChanged()
{
    // Calls that arrive while one of the page's own commands runs are ignored; those commands do
    // not change the project.
    if (inOwnCommand_)
        return;
    // A hidden page only marks itself out of date; showEvent refills it when it is next shown.
    outOfDate_ = true;
    if (isVisible())
        showProject();
}

void CheckPageWidget::showEvent(QShowEvent* event)
{
    // The base class handles the event first; the refill happens only when a change was noted
    // while hidden.
    QWidget::showEvent(event);
    if (outOfDate_)
        showProject();
}

void CheckPageWidget::runOwn(const CommandRunner::Command& command)
{
    inOwnCommand_ = true;
    runner_.runCommand(command);
    inOwnCommand_ = false;
}

void CheckPageWidget::showProject()
{
    runOwn([this](Project& project, UserDialogs&) {
        // Cleared at the start, so a failure below does not leave the page asking to be refilled
        // on every show.
        outOfDate_ = false;
        // Nothing of an earlier project stays on the page, also when this one fails.
        OfflineCheck previous = std::move(check_);
        check_ = OfflineCheck();
        check_.unavailableReason = u"Проверка недоступна.";
        try {
            check_ = PrepareOfflineCheck(project);
        } catch (...) {
            fill(project);
            throw;
        }
        // Most commands leave the generation as it was: the rows stay, only
        // the functions' texts may have changed.
        if (check_ == previous && !shownOutputs_.empty())
            showFunctionTexts(project);
        else
            fill(project);
        // Runs after either branch; after a fill every shown value is -1, so every row gets
        // painted.
        showValues(project);
    });
}

void CheckPageWidget::fill(const Project& project)
{
    // Set for the whole fill, so the setCheckState calls below do not reach toggleInput.
    filling_ = true;
    // The check is available when it carries no reason for being unavailable.
    const bool available = !check_.unavailableReason;
    if (available && check_.outputs.empty())
        status_->setText(QStringLiteral("Ни один выход не связан: программ блоков нет, проверять нечего."));
    else if (available)
        status_->setText(QStringLiteral("Значения вычислены по образам программ, которые будут записаны в устройство "
                                        "(отпечаток %1). Отметьте входы, на которых есть сигнал.")
                             .arg(check_.fingerprint.empty() ? QStringLiteral("—") : Q(check_.fingerprint)));
    else
        status_->setText(Q(*check_.unavailableReason));
    // The buttons are off when the check is unavailable or has no inputs to set.
    allZeroButton_->setEnabled(available && !check_.inputs.empty());
    allOneButton_->setEnabled(available && !check_.inputs.empty());

    inputList_->clear();
    for (const CheckInputRow& row : check_.inputs) {
        auto* item = new QListWidgetItem(Q(row.name), inputList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const auto value = inputValues_.find(row.name);
        // The tick is restored from inputValues_ by name, so a regeneration keeps the user's
        // inputs; a name never ticked starts unchecked.
        item->setCheckState(value != inputValues_.end() && value->second ? Qt::Checked : Qt::Unchecked);
        if (!row.origin.empty())
            item->setToolTip(Q(row.name + u"\n" + row.origin));
    }
    FitListWidthToItems(inputList_, kWidestNameList);

    outputTable_->clear();
    tripTermsView_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const CheckOutputRow& row : check_.outputs) {
        auto* item = new QTreeWidgetItem;
        item->setText(kAddress, AddressText(row.address));
        item->setText(kBlock, Q(row.blockName));
        // Outputs are numbered from 1 on screen: output 0 shows as "1: " followed by its text.
        item->setText(kOutput, QStringLiteral("%1: %2").arg(row.output + 1).arg(Q(row.outputText)));
        item->setText(kSource, Q(row.source));
        // The dark lamp is set before the column is sized to its contents, so the width includes
        // the icon.
        item->setIcon(kAddress, darkLamp_); // so that the column's width holds the lamp
        const QString origin = Q(row.origin + u"\nисточник: " + row.source);
        for (int column = 0; column < kColumnCount; ++column)
            item->setToolTip(column, origin);
        rows << item;
    }
    outputTable_->addTopLevelItems(rows);
    outputTable_->resizeColumnToContents(kAddress);
    // A lit row is bold: room for its wider address.
    QFont bold = outputTable_->font();
    bold.setBold(true);
    const QString widest = QStringLiteral("000");
    // The width gets 4 pixels plus the difference between "000" in bold and in the normal font, so
    // a row made bold by showValues still fits without resizing.
    outputTable_->setColumnWidth(kAddress, outputTable_->columnWidth(kAddress) + 4 +
                                               QFontMetrics(bold).horizontalAdvance(widest) -
                                               outputTable_->fontMetrics().horizontalAdvance(widest));
    outputTable_->resizeColumnToContents(kSource);
    outputTable_->resizeColumnToContents(kValue);
    outputTable_->resizeColumnToContents(kExpected);
    // A fill forgets any chosen step: every output expects nothing.
    expectedOutputs_.assign(check_.outputs.size(), -1);
    // An unavailable check still shows a plan, one holding only the reason.
    if (available)
        planPanel_->showPlan(BuildTestPlan(project));
    else
        planPanel_->showPlan(TestPlan{check_.unavailableReason, {}, {}, {}, {}, {}});

    functionList_->clear();
    for (const Text& name : check_.functions)
        new QListWidgetItem(darkLamp_, FunctionValueText(name, 0), functionList_);
    FitListWidthToItems(functionList_, kWidestNameList);
    showFunctionTexts(project);
    // -1 never equals a real value of 0 or 1, so the next showValues repaints every row.
    shownOutputs_.assign(check_.outputs.size(), -1);
    shownFunctions_.assign(check_.functions.size(), -1);
    filling_ = false;
}

void CheckPageWidget::showFunctionTexts(const Project& project)
{
    for (std::size_t row = 0; row < check_.functions.size(); ++row) {
        // A function's tool tip is the text of the first project function that begins with its
        // name followed by "{": the name "F" matches "F{…}" but not "FX{…}"; with no match the
        // tool tip is empty.
        const Text prefix = check_.functions[row] + u"{";
        const auto entry = std::find_if(project.functions.begin(), project.functions.end(),
                                        [&](const FunctionEntry& e) { return e.text.starts_with(prefix); });
        functionList_->item(static_cast<int>(row))
            ->setToolTip(entry == project.functions.end() ? QString() : Q(entry->text));
    }
}

// Only what changed is touched, so that a toggle on the largest project
// repaints a few rows.
void CheckPageWidget::showValues(const Project& project)
{
    // An input never toggled is read as 0.
    const CheckValues values = RunOfflineCheck(project, check_, [this](const Text& name) {
        const auto value = inputValues_.find(name);
        return value != inputValues_.end() && value->second;
    });
    for (std::size_t i = 0; i < values.outputs.size(); ++i) {
        const int value = values.outputs[i] ? 1 : 0;
        // Rows whose value is unchanged are left untouched.
        if (shownOutputs_[i] == value)
            continue;
        shownOutputs_[i] = value;
        QTreeWidgetItem* item = outputTable_->topLevelItem(static_cast<int>(i));
        item->setIcon(kAddress, value == 1 ? litLamp_ : darkLamp_);
        item->setText(kValue, QString::number(value));
        // The bold state is taken from the Block column's font and applied to every column of the
        // row.
        QFont font = item->font(kBlock);
        font.setBold(value == 1);
        for (int column = 0; column < kColumnCount; ++column)
            item->setFont(column, font);
    }
    for (std::size_t i = 0; i < values.functions.size(); ++i) {
        const int value = values.functions[i] ? 1 : 0;
        if (shownFunctions_[i] == value)
            continue;
        shownFunctions_[i] = value;
        QListWidgetItem* item = functionList_->item(static_cast<int>(i));
        item->setIcon(value == 1 ? litLamp_ : darkLamp_);
        item->setText(FunctionValueText(check_.functions[i], value));
    }
    // The expected column is redrawn on every run, since whether a row differs depends on the new
    // values.
    showExpected();
}

// Beside each lamp what the chosen step expects; red where the lamp says otherwise.
void CheckPageWidget::showExpected()
{
    for (std::size_t i = 0; i < expectedOutputs_.size() && i < shownOutputs_.size(); ++i) {
        QTreeWidgetItem* item = outputTable_->topLevelItem(static_cast<int>(i));
        const int expected = expectedOutputs_[i];
        // -1 leaves the cell empty, 1 shows "вкл", 0 shows "откл".
        item->setText(kExpected, expected < 0    ? QString()
                                 : expected == 1 ? QStringLiteral("вкл")
                                                 : QStringLiteral("откл"));
        // A row differs only when a step set an expectation: expected 1 with a dark lamp turns red
        // and gets the tool tip.
        const bool differs = expected >= 0 && expected != shownOutputs_[i];
        item->setForeground(kExpected,
                            differs ? QColor(0xC0, 0x10, 0x10) : outputTable_->palette().color(QPalette::Text));
        item->setToolTip(kExpected, differs ? QStringLiteral("Выход ведёт себя не так, как ожидает шаг") : QString());
    }
}

// A step of the test plan: its inputs set, every other input 0, and what each output must do.
void CheckPageWidget::chooseStep(const TestStep* step)
{
    // Passing no step clears every expectation and leaves the inputs as they are.
    expectedOutputs_.assign(check_.outputs.size(), -1);
    if (step != nullptr) {
        const TestPlan& plan = planPanel_->plan();
        // With a step, every output is expected off unless the step lists it.
        for (std::size_t i = 0; i < check_.outputs.size(); ++i)
            expectedOutputs_[i] = 0;
        // The step's rows index the plan's outputs, a list separate from the check's; they are
        // matched to check rows by block index and output number, and every check row that matches
        // is expected on.
        for (const std::size_t row : step->on) {
            const CheckOutputRow& output = plan.outputs[row];
            for (std::size_t i = 0; i < check_.outputs.size(); ++i)
                if (check_.outputs[i].blockIndex == output.blockIndex && check_.outputs[i].output == output.output)
                    expectedOutputs_[i] = 1;
        }
        // Check states are set by the code here and inputValues_ directly, so toggleInput must not
        // run once per row.
        filling_ = true;
        for (std::size_t row = 0; row < check_.inputs.size(); ++row) {
            const Text& name = check_.inputs[row].name;
            // An input not named by the step becomes 0.
            const bool set = std::find(step->set.begin(), step->set.end(), name) != step->set.end();
            inputValues_[name] = set;
            inputList_->item(static_cast<int>(row))->setCheckState(set ? Qt::Checked : Qt::Unchecked);
        }
        filling_ = false;
    }
    // One run of the check after all inputs are set.
    runOwn([this](Project& project, UserDialogs&) { showValues(project); });
}

void CheckPageWidget::toggleInput(QListWidgetItem* item)
{
    // Check states set by fill, chooseStep or setAllInputs were already written to inputValues_.
    if (filling_)
        return;
    const std::size_t row = static_cast<std::size_t>(inputList_->row(item));
    // A row outside the check's inputs is ignored.
    if (row >= check_.inputs.size())
        return;
    inputValues_[check_.inputs[row].name] = item->checkState() == Qt::Checked;
    runOwn([this](Project& project, UserDialogs&) { showValues(project); });
}

void CheckPageWidget::setAllInputs(bool value)
{
    // Set so that each setCheckState below does not start its own run of the check; one run
    // follows the loop.
    filling_ = true;
    for (int row = 0; row < inputList_->count(); ++row) {
        inputList_->item(row)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
        inputValues_[check_.inputs[static_cast<std::size_t>(row)].name] = value;
    }
    filling_ = false;
    runOwn([this](Project& project, UserDialogs&) { showValues(project); });
}

void CheckPageWidget::showTripTerms()
{
    runOwn([this](Project& project, UserDialogs&) {
        // Cleared first, so with no selection or an unavailable check the view stays empty.
        tripTermsView_->clear();
        const QList<QTreeWidgetItem*> selected = outputTable_->selectedItems();
        if (selected.isEmpty() || check_.unavailableReason)
            return;
        // The list allows a single selection; its first item is the chosen output.
        const std::size_t row = static_cast<std::size_t>(outputTable_->indexOfTopLevelItem(selected.front()));
        if (row >= check_.outputs.size())
            return;
        const CheckOutputRow& output = check_.outputs[row];
        // The block's trip terms are searched for those of this output number.
        for (const OutputTripTerms& terms : TripTermsOfBlock(project, output.blockIndex)) {
            if (terms.output != output.output)
                continue;
            Text text = u"Выход «" + output.outputText + u"» ← " + output.source + u" срабатывает при:\n" +
                        TripTermsText(terms);
            // Each breaker-failure note is appended after a blank line.
            for (const Text& note : BreakerFailureNotes(project, output.blockIndex, terms))
                text += u"\n\n" + note;
            tripTermsView_->setPlainText(Q(text));
        }
    });
}
