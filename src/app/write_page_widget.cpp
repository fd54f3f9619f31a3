#include "app/write_page_widget.h"

#include "app/app_text.h"
#include "app/object_names.h"
#include "app/page_widgets.h"

#include "codegen/block_program_view.h"
#include "codegen/generate_configuration.h"
#include "link/bridge_choice.h"
#include "link/write_configuration.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(generateButton);
    buttons->addWidget(writeButton_);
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
}

void WritePageWidget::generateConfiguration()
{
    runner_.runCommand([this](Project& project, UserDialogs& dialogs) {
        // What a generation stopped part-way left is shown too.
        struct ShowOnExit {
            WritePageWidget& page;
            const Project& project;
            ~ShowOnExit() { page.showGeneratedBlocks(project); }
        } show{*this, project};
        GenerateConfiguration(project, dialogs);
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
