/*
 * Builds the page that generates the device configuration, shows each generated block's program
 * and writes the configuration through a bridge, with the write history beside it. Every action
 * runs as a command through runner_, which hands it the project. showProject and showEvent keep
 * the block list, summary and fingerprint in step with the project, working the summary out only
 * once the page is shown. During a write, WritingFlag holds the page in its writing state. The
 * write pumps events between frames so that requestStop and stopForClose can set the flags it
 * reads, and a close asked for meanwhile is repeated once the write returns.
 */
#include "app/write_page_widget.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"
#include "app/write_history_widget.h"

#include "codegen/block_program_view.h"
#include "codegen/generate_configuration.h"
#include "link/bridge_choice.h"
#include "link/bridge_identity.h"
#include "link/fingerprint.h"
#include "link/write_configuration.h"
#include "link/write_log_folder.h"
#include "mt_version.h"
#include "review/generation_summary.h"
#include "review/write_history.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the generation did and what looks wrong, a line each.
QString SummaryText(const Project& project)
{
    QStringList lines;
    for (const Message& line : GenerationSummary(project))
        lines << Q(line.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Marks the page as writing for as long as it lives: the page's other
// commands disabled, "Остановить" shown, the window told.
class WritePageWidget::WritingFlag {
public:
    explicit WritingFlag(WritePageWidget& page) : page_(page) { set(true); }
    ~WritingFlag() { set(false); }
    WritingFlag(const WritingFlag&) = delete;
    WritingFlag& operator=(const WritingFlag&) = delete;

private:
    // Both the start and the end of a write clear stopRequested_, so a stop asked for in one write
    // never stops the next.
    void set(bool writing)
    {
        page_.writing_ = writing;
        page_.stopRequested_ = false;
        for (QWidget* command :
             {static_cast<QWidget*>(page_.generateButton_), static_cast<QWidget*>(page_.writeButton_),
              static_cast<QWidget*>(page_.generatedBlockList_)})
            command->setEnabled(!writing);
        // The stop button is usable and visible only while writing; the other three commands are
        // the reverse.
        page_.stopButton_->setEnabled(writing);
        page_.stopButton_->setVisible(writing);
        emit page_.writingChanged(writing);
    }

    WritePageWidget& page_;
};

WritePageWidget::WritePageWidget(CommandRunner& runner, QWidget* parent) : QWidget(parent), runner_(runner)
{
    setObjectName(QString::fromLatin1(ObjectName::WritePage));

    auto* writeGroup = MakeGroup(QStringLiteral("Запись"), this);
    generatedBlockList_ = MakeListBox(ObjectName::GeneratedBlockList,
                                      QStringLiteral("Список блоков, для которых сгенерированны программы"),
                                      QAbstractItemView::SingleSelection, writeGroup);
    blockProgramView_ = MakeListBox(ObjectName::BlockProgramView, QStringLiteral("Программа выделенного блока"),
                                    QAbstractItemView::SingleSelection, writeGroup);
    progressBar_ = new QProgressBar(writeGroup);
    progressBar_->setObjectName(QString::fromLatin1(ObjectName::WriteProgressBar));
    progressBar_->reset();
    stopButton_ = MakeButton(ObjectName::StopWriteButton, QStringLiteral("Остановить"),
                             QStringLiteral("Остановить запись после кадра, который сейчас передаётся"), writeGroup);
    // Shown only while writing, without moving the progress bar.
    QSizePolicy keepPlace = stopButton_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    stopButton_->setSizePolicy(keepPlace);
    stopButton_->hide();
    generateButton_ = MakeButton(ObjectName::GenerateButton, QStringLiteral("Генерировать"),
                                 QStringLiteral("Генерация программ блоков и файла конфигурации"), writeGroup);
    writeButton_ = MakeButton(ObjectName::WriteButton, QStringLiteral("Записать"),
                              QStringLiteral("Записать файл конфигурации и все программы для блоков"), writeGroup);

    // Each box says what it holds.
    auto caption = [writeGroup](const QString& text, QWidget* box) {
        auto* label = new QLabel(text, writeGroup);
        label->setBuddy(box);
        return label;
    };
    auto* lists = new QVBoxLayout;
    lists->addWidget(caption(QStringLiteral("Блоки с программами:"), generatedBlockList_));
    lists->addWidget(generatedBlockList_, 1);
    lists->addWidget(caption(QStringLiteral("Программа выделенного блока:"), blockProgramView_));
    lists->addWidget(blockProgramView_, 2);
    auto* progress = new QHBoxLayout;
    progress->addWidget(progressBar_, 1);
    progress->addWidget(stopButton_);
    lists->addLayout(progress);
    // makeSummaryWidgets must run before the lines that place summaryView_ and fingerprintLabel_,
    // which are null until then.
    makeSummaryWidgets(writeGroup);
    lists->addWidget(caption(QStringLiteral("Итог генерации и предупреждения:"), summaryView_));
    lists->addWidget(summaryView_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(generateButton_);
    buttons->addWidget(writeButton_);
    buttons->addWidget(fingerprintLabel_);
    buttons->addStretch();
    auto* writeLayout = new QHBoxLayout(writeGroup);
    writeLayout->addLayout(lists, 1);
    writeLayout->addLayout(buttons);

    auto* readGroup = MakeGroup(QStringLiteral("Чтение"), this);
    readGroup->setObjectName(QString::fromLatin1(ObjectName::ReadGroup));

    history_ = new WriteHistoryWidget(this);
    auto* right = new QVBoxLayout;
    right->addWidget(readGroup, 1);
    right->addWidget(history_, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(writeGroup, 3);
    layout->addLayout(right, 2);

    connect(generateButton_, &QPushButton::clicked, this, &WritePageWidget::generateConfiguration);
    connect(writeButton_, &QPushButton::clicked, this, &WritePageWidget::writeConfiguration);
    connect(stopButton_, &QPushButton::clicked, this, &WritePageWidget::requestStop);
    connect(generatedBlockList_, &QListWidget::itemClicked, this, &WritePageWidget::showBlockProgram);
}

void WritePageWidget::showProject(const Project& project)
{
    // A project without a last generation shows no blocks, even if generatedBlocks holds names.
    const std::vector<Text> generated = project.lastGeneration ? project.generatedBlocks : std::vector<Text>();
    // Refilled only when the names differ, so the selected block, its program view and the
    // progress bar survive a command that leaves them unchanged.
    if (ListTexts(generatedBlockList_) != generated) {
        FillListBox(generatedBlockList_, generated);
        blockProgramView_->clear();
        progressBar_->reset();
    }
    // The summary is worked out now only if the page is visible; otherwise showEvent does it
    // through runner_ when the page is next shown.
    summaryStale_ = true;
    if (isVisible())
        showSummary(project);
}

// Under the progress bar what the last generation did and what looks wrong;
// under the buttons the fingerprint, selectable to be copied.
void WritePageWidget::makeSummaryWidgets(QWidget* parent)
{
    summaryView_ = new QPlainTextEdit(parent);
    summaryView_->setObjectName(QString::fromLatin1(ObjectName::GenerationSummary));
    summaryView_->setToolTip(QStringLiteral("Итог последней генерации и предупреждения"));
    summaryView_->setReadOnly(true);
    summaryView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    fingerprintLabel_ = new QLabel(parent);
    fingerprintLabel_->setObjectName(QString::fromLatin1(ObjectName::FingerprintLabel));
    fingerprintLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = fingerprintLabel_->font();
    bold.setBold(true);
    fingerprintLabel_->setFont(bold);
    fingerprintLabel_->setToolTip(
        QStringLiteral("CRC-32 кадров, которые отправит «Записать»: сверьте с отчётом и с сообщением после записи"));
}

// The summary and the fingerprint come from the same project, so the two
// never tell different stories.
void WritePageWidget::showSummary(const Project& project)
{
    summaryStale_ = false;
    QString summary;
    Text fingerprint;
    // A failure in either the summary or the fingerprint blanks both, so the label shows «—»
    // rather than a fingerprint without its summary.
    try {
        if (project.lastGeneration)
            summary = SummaryText(project);
        fingerprint = ConfigurationFingerprint(project);
    } catch (const std::exception&) {
        summary.clear();
        fingerprint.clear();
    }
    // Unchanged text is left alone, so the view keeps its cursor and scroll position.
    if (summaryView_->toPlainText() != summary)
        summaryView_->setPlainText(summary);
    fingerprintLabel_->setText(
        QStringLiteral("Отпечаток:\n%1").arg(fingerprint.empty() ? QStringLiteral("—") : Q(fingerprint)));
}

void WritePageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A stale summary needs the project, which the page reaches only through runner_; the history
    // is read again on every show.
    if (summaryStale_)
        runner_.runCommand([this](Project& project, UserDialogs&) { showSummary(project); });
    history_->showHistoryOf(runner_.projectFile());
}

void WritePageWidget::generateConfiguration()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // What a generation stopped part-way left is shown too.
        struct ShowOnExit {
            WritePageWidget& page;
            const Project& project;
            // Runs on return and on an exception alike. showProject alone skips the summary on a
            // hidden page, so showSummary follows to compute it here regardless.
            ~ShowOnExit()
            {
                page.showProject(project);
                page.showSummary(project);
            }
        } show{*this, project};
        GenerateConfiguration(project, dialogs);
    });
}

void WritePageWidget::showBlockProgram()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
        // Cleared first, so with no current item the view stays empty.
        blockProgramView_->clear();
        const QListWidgetItem* item = generatedBlockList_->currentItem();
        if (item == nullptr)
            return;
        FillListBox(blockProgramView_, BlockProgramView(project, U(item->text())));
    });
}

void WritePageWidget::writeConfiguration()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // The bridge is made before WritingFlag, so a factory that throws leaves the page out of
        // the writing state. The flag lasts to the end of the lambda, whether it returns or
        // throws.
        std::unique_ptr<Bridge> bridge = bridgeFactory_ ? bridgeFactory_() : MakeBridgeFromEnvironment();
        const WritingFlag writing(*this);

        WriteCallbacks callbacks;
        callbacks.startProgress = [this](std::size_t frameCount) {
            progressBar_->setMinimum(0);
            // Counts frames: the bar runs from 0 to frameCount, one step per frame sent.
            progressBar_->setMaximum(static_cast<int>(frameCount));
            progressBar_->setValue(0);
        };
        callbacks.transfer.advanceProgress = [this] { progressBar_->setValue(progressBar_->value() + 1); };
        // Events handled between frames repaint the window and deliver the stop button's click,
        // which sets stopRequested_ for the next check.
        callbacks.transfer.processPendingEvents = [] { QCoreApplication::processEvents(); };
        callbacks.transfer.stopRequested = [this] { return stopRequested_; };
        // Stays empty unless a log folder exists and the write asks for a log path; the lambda
        // stores each path it hands out in log, so the record names the log actually used.
        std::filesystem::path log;
        if (const std::optional<std::filesystem::path> folder = WriteLogFolder())
            callbacks.logPath = [folder, &log] {
                return log = NewWriteLogPath(*folder, std::chrono::system_clock::now());
            };
        // A write record is kept only when WriteConfiguration returns an outcome, and failing to
        // keep it is only a warning.
        if (const auto outcome = WriteConfiguration(project, *bridge, dialogs, callbacks)) {
            if (const auto problem = KeepWriteRecord(project, runner_.projectFile(), *outcome, bridge->identity(), log,
                                                     FromUtf8(kProgramVersion)))
                dialogs.warning(*problem);
            history_->showHistoryOf(runner_.projectFile());
        }
    });
    // Runs after runCommand has returned and the flag has cleared writing_, so the repeated close
    // meets no write. The flag is reset first so that a later write does not close the window.
    if (closeWhenStopped_) {
        closeWhenStopped_ = false;
        window()->close();
    }
}

void WritePageWidget::requestStop()
{
    stopRequested_ = true;
    stopButton_->setEnabled(false);
}

void WritePageWidget::stopForClose(UserQuestions& questions)
{
    // Nothing to do when not writing or when the close is already pending; a stop already
    // requested with the button asks no question.
    if (!writing_ || closeWhenStopped_)
        return;
    if (!stopRequested_) {
        // Declining leaves closeWhenStopped_ unset, so the window stays open once the write ends.
        if (!questions.askStopWriteToClose(u"Идёт запись в устройство. Остановить запись и закрыть окно?"))
            return;
        requestStop();
    }
    closeWhenStopped_ = true;
}
