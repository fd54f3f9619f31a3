// The page "Запись\Чтение": "Генерировать" with the generated-block list and
// the block program view, and "Записать" with its progress bar. The write
// runs inside its button's event handler and lets the window repaint between
// frames. While it runs, "Остановить" beside the progress bar stops it after
// the frame in flight, every other command waits (the window disables them
// on writingChanged), and closing the window asks whether to stop.
#pragma once

#include "app/command_runner.h"

#include <QWidget>

#include <functional>
#include <memory>

class Bridge;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class WriteHistoryWidget;

class WritePageWidget : public QWidget {
    Q_OBJECT
public:
    using BridgeFactory = std::function<std::unique_ptr<Bridge>()>;

    explicit WritePageWidget(CommandRunner& runner, QWidget* parent = nullptr);

    // Where "Записать" gets its bridge; by default from MINI_TARVEL_PORT or libftdi1.
    void setBridgeFactory(BridgeFactory factory) { bridgeFactory_ = std::move(factory); }
    bool isWriting() const { return writing_; }

    // After every command: the generated-block list of the generation the
    // project carries (empty after an open or an undo, which leave none),
    // and the summary, warnings and fingerprint of what "Записать" would send
    // now, all from the project as it is. The summary and the fingerprint are
    // worked out while the page is shown, and when it is shown next otherwise.
    void showProject(const Project& project);

    // The window is being closed during a write: asks whether to stop it;
    // if so, the window is closed again once the write has stopped.
    void stopForClose(UserQuestions& questions);

signals:
    void writingChanged(bool writing);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makeSummaryWidgets(QWidget* parent);
    void showSummary(const Project& project);

    // Commands
    void generateConfiguration();
    void showBlockProgram();
    void writeConfiguration();
    void requestStop();

    class WritingFlag;

    CommandRunner& runner_;
    BridgeFactory bridgeFactory_;
    bool writing_ = false;
    bool stopRequested_ = false;
    bool closeWhenStopped_ = false;
    QListWidget* generatedBlockList_ = nullptr;
    QListWidget* blockProgramView_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* fingerprintLabel_ = nullptr;
    QPlainTextEdit* summaryView_ = nullptr;
    bool summaryStale_ = true;
    WriteHistoryWidget* history_ = nullptr;
};
