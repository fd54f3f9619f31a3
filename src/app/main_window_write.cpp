// The page "Запись\Чтение": generation, the block program view and the write.
#include "app/app_text.h"
#include "app/main_window.h"

#include "codegen/block_program_view.h"
#include "codegen/generate_configuration.h"
#include "link/bridge_choice.h"
#include "link/write_configuration.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

void TForm2::generateConfiguration()
{
    runCommand([this] {
        // The generated block list is redrawn and the block program view cleared on leaving, also
        // when GenerateConfiguration throws.
        struct RefreshOnExit {
            TForm2* window;
            ~RefreshOnExit()
            {
                window->refreshGeneratedBlocks();
                window->listBox7_->clear();
            }
        } refresh{this};
        GenerateConfiguration(project_, *dialogs_);
    });
}

void TForm2::showBlockProgram()
{
    runCommand([this] {
        listBox7_->clear();
        const QListWidgetItem* item = listBox5_->currentItem();
        // With no current generated block the program view stays empty.
        if (item == nullptr)
            return;
        for (const Text& line : BlockProgramView(project_, U(item->text())))
            listBox7_->addItem(Q(line));
    });
}

void TForm2::writeConfiguration()
{
    runCommand([this] {
        // A factory set on the window is used in place of the bridge made from the environment.
        std::unique_ptr<Bridge> bridge = bridgeFactory_ ? bridgeFactory_() : MakeBridgeFromEnvironment();
        // For the whole transfer writing_ is set and the write button disabled; the destructor
        // undoes both on any exit, exceptions included.
        struct WritingFlag {
            TForm2* window;
            explicit WritingFlag(TForm2* w) : window(w)
            {
                window->writing_ = true;
                window->button7_->setEnabled(false);
            }
            ~WritingFlag()
            {
                window->writing_ = false;
                window->button7_->setEnabled(true);
            }
        } flag(this);

        WriteCallbacks callbacks;
        // The bar runs from 0 to the frame count and advances one step per frame;
        // processPendingEvents lets the window repaint and take input mid-transfer.
        callbacks.startProgress = [this](std::size_t frameCount) {
            progressBar1_->setMinimum(0);
            progressBar1_->setMaximum(static_cast<int>(frameCount));
            progressBar1_->setValue(0);
        };
        callbacks.transfer.advanceProgress = [this] { progressBar1_->setValue(progressBar1_->value() + 1); };
        callbacks.transfer.processPendingEvents = [] { QCoreApplication::processEvents(); };
        WriteConfiguration(project_, *bridge, *dialogs_, callbacks);
    });
}

void TForm2::closeEvent(QCloseEvent* event)
{
    // The transfer runs inside this window's event handler.
    if (writing_) {
        // Because events are processed during the transfer, a close is refused while writing_ is
        // set.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
