#include "app/write_page_widget.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"

#include "codegen/block_program_view.h"
#include "codegen/generate_configuration.h"
#include "link/bridge_choice.h"
#include "link/fingerprint.h"
#include "link/write_configuration.h"
#include "review/generation_summary.h"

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

// Marks the page as writing, with "Записать" disabled, for as long as it lives.
class WritePageWidget::WritingFlag {
public:
    explicit WritingFlag(WritePageWidget& page) : page_(page)
    {
        page_.writing_ = true;
        page_.writeButton_->setEnabled(false);
    }
    ~WritingFlag()
    {
        page_.writing_ = false;
        page_.writeButton_->setEnabled(true);
    }
    WritingFlag(const WritingFlag&) = delete;
    WritingFlag& operator=(const WritingFlag&) = delete;

private:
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
    progressBar_->setValue(0);
    auto* generateButton = MakeButton(ObjectName::GenerateButton, QStringLiteral("Генерировать"),
                                      QStringLiteral("Генерация программ блоков и файла конфигурации"), writeGroup);
    writeButton_ = MakeButton(ObjectName::WriteButton, QStringLiteral("Записать"),
                              QStringLiteral("Записать файл конфигурации и все программы для блоков"), writeGroup);

    auto* lists = new QVBoxLayout;
    lists->addWidget(generatedBlockList_, 1);
    lists->addWidget(blockProgramView_, 2);
    lists->addWidget(progressBar_);
    makeSummaryWidgets(writeGroup);
    lists->addWidget(summaryView_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(generateButton);
    buttons->addWidget(writeButton_);
    buttons->addWidget(fingerprintLabel_);
    buttons->addStretch();
    auto* writeLayout = new QHBoxLayout(writeGroup);
    writeLayout->addLayout(lists, 1);
    writeLayout->addLayout(buttons);

    auto* readGroup = MakeGroup(QStringLiteral("Чтение"), this);
    readGroup->setObjectName(QString::fromLatin1(ObjectName::ReadGroup));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(writeGroup, 3);
    layout->addWidget(readGroup, 1);

    connect(generateButton, &QPushButton::clicked, this, &WritePageWidget::generateConfiguration);
    connect(writeButton_, &QPushButton::clicked, this, &WritePageWidget::writeConfiguration);
    connect(generatedBlockList_, &QListWidget::itemClicked, this, &WritePageWidget::showBlockProgram);
}

void WritePageWidget::showGeneratedBlocks(const Project& project)
{
    FillListBox(generatedBlockList_, project.generatedBlocks);
    blockProgramView_->clear();
    summaryView_->clear();
    showFingerprint(project);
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


void WritePageWidget::showFingerprint(const Project& project)
{
    const Text fingerprint = ConfigurationFingerprint(project);
    fingerprintLabel_->setText(QStringLiteral("Отпечаток:\n%1").arg(fingerprint.empty() ? QStringLiteral("—")
                                                                                          : Q(fingerprint)));
}

void WritePageWidget::projectMayHaveChanged(const Project& project)
{
    if (!isVisible())
        return;
    try {
        showFingerprint(project);
    } catch (const std::exception&) {
        fingerprintLabel_->setText(QStringLiteral("Отпечаток:\n—"));
    }
}

void WritePageWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    runner_.runCommand([this](Project& project, UserDialogs&) { showFingerprint(project); });
}

void WritePageWidget::generateConfiguration()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // What a generation stopped part-way left is shown too.
        struct ShowOnExit {
            WritePageWidget& page;
            const Project& project;
            QString summary;
            ~ShowOnExit()
            {
                page.showGeneratedBlocks(project);
                page.summaryView_->setPlainText(summary);
            }
        } show{*this, project, {}};
        GenerateConfiguration(project, dialogs);
        show.summary = SummaryText(project);
    });
}

void WritePageWidget::showBlockProgram()
{
    runner_.runCommand([this](Project& project, UserDialogs&) {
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
        std::unique_ptr<Bridge> bridge = bridgeFactory_ ? bridgeFactory_() : MakeBridgeFromEnvironment();
        const WritingFlag writing(*this);

        WriteCallbacks callbacks;
        callbacks.startProgress = [this](std::size_t frameCount) {
            progressBar_->setMinimum(0);
            progressBar_->setMaximum(static_cast<int>(frameCount));
            progressBar_->setValue(0);
        };
        callbacks.transfer.advanceProgress = [this] { progressBar_->setValue(progressBar_->value() + 1); };
        callbacks.transfer.processPendingEvents = [] { QCoreApplication::processEvents(); };
        WriteConfiguration(project, *bridge, dialogs, callbacks);
    });
}
