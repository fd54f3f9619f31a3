// The main window: owns the project, shows it on three pages and turns every
// button press and list click into one command of the core.
#pragma once

#include "logic/function_editor.h"
#include "model/project.h"
#include "model/user_dialogs.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class Bridge;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAboutBox;
class TForm1;

class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    // Without dialogs the window shows real message boxes and file dialogs.
    explicit TForm2(std::unique_ptr<UserDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TForm2() override;

    const Project& project() const { return project_; }
    // Where "Записать" gets its bridge; by default from MINI_TARVEL_PORT or libftdi1.
    void setBridgeFactory(std::function<std::unique_ptr<Bridge>()> factory) { bridgeFactory_ = std::move(factory); }
    bool isWriting() const { return writing_; }
    TForm1* functionEditor() const { return form1_; }
    TAboutBox* aboutBox() const { return aboutBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs one command: any failure that is not one of the program's own
    // checks ends it and is shown by the general error report.
    void runCommand(const std::function<void()>& command);

    void buildToolBar();
    QWidget* buildStructurePage();
    QWidget* buildLogicPage();
    QWidget* buildWritePage();

    // Project files
    void openProject();
    void saveProject();

    // Structure page
    void importDiagram();
    void importTarvel();
    // Runs an import; whatever it left in the project is shown, also when
    // the general error report stopped it part-way.
    void runImport(bool (*import)(Project&, const std::filesystem::path&, MessageSink&));
    void showTreeBlockInAddressList();
    void showAddressRowInTree();
    void toggleTree();
    void lowerAddress();
    void raiseAddress();
    void selectAddressRow(std::size_t row);

    // Logic page
    void connectLogicPage();
    LogicSelection logicSelection() const;
    void clearLogicSelections(bool outputsToo);
    void openFunctionEditor();
    void showFunctionProgram();
    void functionListDoubleClicked();
    void changeFunction();
    void deleteFunctions();
    void bindOutput();
    void unbindOutput();
    void editorTakeSelection(bool intoMInputs);
    void editorRemoveSelected(bool fromMInputs);
    void editorKindChosen(FunctionKind kind);
    void editorCommit();
    void editorCancel();

    // Write page
    void generateConfiguration();
    void showBlockProgram();
    void writeConfiguration();

    // Refreshing the widgets from the project
    void refreshAfterReset();
    void refreshTree();
    void refreshAddressList();
    void refreshSignalLists();
    void refreshFunctionList();
    void refreshGeneratedBlocks();

    Project project_;
    FunctionEditorState editor_;
    std::function<std::unique_ptr<Bridge>()> bridgeFactory_;
    bool writing_ = false;
    std::unique_ptr<UserDialogs> dialogs_;
    TForm1* form1_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;

    QTabWidget* pageControl_ = nullptr;
    QTreeWidget* treeView1_ = nullptr;
    QTableWidget* listView1_ = nullptr;
    QPushButton* button10_ = nullptr;
    QListWidget* listBox1_ = nullptr; // sensors
    QListWidget* listBox2_ = nullptr;
    QListWidget* listBox3_ = nullptr;
    QListWidget* listBox4_ = nullptr;
    QListWidget* listBox5_ = nullptr;
    QListWidget* listBox6_ = nullptr;
    QListWidget* listBox7_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* button7_ = nullptr;
};
