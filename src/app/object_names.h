// The object names of the windows' widgets, each in one place. The main
// window's names are the system's own and stay exactly so; the code calls the
// widgets by their roles. The window tests find the widgets by these names.
#pragma once

namespace ObjectName {

// Main window
constexpr const char* MainWindow = "Form2";
// Most main-window names keep the ClassNameN form, and connectLogicPage finds Button2, Button11,
// Button3, Button4 and Button5 by literal strings that must stay equal to the constants below.
constexpr const char* ToolBar = "ToolBar1";
constexpr const char* OpenProjectTool = "ToolButton1";
constexpr const char* SaveProjectTool = "ToolButton2";
constexpr const char* ImportDiagramTool = "ToolButton4";
constexpr const char* ImportTarvelTool = "ToolButton5";
constexpr const char* AboutTool = "ToolButton6";
constexpr const char* UndoTool = "UndoButton";
constexpr const char* RedoTool = "RedoButton";
constexpr const char* SaveProjectAsAction = "SaveProjectAs";
constexpr const char* RecentProjectsMenu = "RecentProjects";
constexpr const char* StatusBar = "StatusBar1";
constexpr const char* PageControl = "PageControl1";
constexpr const char* ReportTool = "ToolButtonReport";

// Page "Структура"
constexpr const char* StructurePage = "TabSheet1";
constexpr const char* StructureTree = "TreeView1";
constexpr const char* AddressList = "ListView1";
// The collapse button's caption is set by refreshTree and toggleTree from CollapseButtonCaption.
constexpr const char* CollapseButton = "Button10";
constexpr const char* ImportDiagramButton = "Button1";
constexpr const char* ImportTarvelButton = "Button9";
constexpr const char* LowerAddressButton = "SpeedButton1";
constexpr const char* RaiseAddressButton = "SpeedButton2";

// Page "Логика"
constexpr const char* LogicPage = "TabSheet2";
// The four lists logicSelection reads, in its order: sensors, discrete inputs, functions, outputs.
constexpr const char* SensorList = "ListBox1";
constexpr const char* DiscreteInputList = "ListBox2";
constexpr const char* FunctionList = "ListBox3";
constexpr const char* OutputList = "ListBox4";
// The core also has a FunctionProgramView function; only the ObjectName qualifier tells this
// widget name apart from it, as with BlockProgramView below.
constexpr const char* FunctionProgramView = "ListBox6";
constexpr const char* AddFunctionButton = "Button2";
constexpr const char* ChangeFunctionButton = "Button11";
constexpr const char* DeleteFunctionsButton = "Button3";
constexpr const char* BindOutputButton = "Button4";
constexpr const char* UnbindOutputButton = "Button5";

// Page "Запись\Чтение"
constexpr const char* WritePage = "TabSheet3";
constexpr const char* GeneratedBlockList = "ListBox5";
constexpr const char* BlockProgramView = "ListBox7";
// Advanced one step per frame during a write.
constexpr const char* WriteProgressBar = "ProgressBar1";
constexpr const char* GenerateButton = "Button6";
// Disabled for the whole of a write.
constexpr const char* WriteButton = "Button7";
constexpr const char* StopWriteButton = "StopWriteButton";
constexpr const char* ReadGroup = "GroupBoxRead";
constexpr const char* FingerprintLabel = "FingerprintLabel";
constexpr const char* GenerationSummary = "GenerationSummary";

// Page "Проверка"
constexpr const char* CheckPage = "TabSheet4";
constexpr const char* CheckStatus = "CheckStatus";
constexpr const char* CheckInputList = "CheckInputList";
constexpr const char* CheckAllZeroButton = "CheckAllZero";
constexpr const char* CheckAllOneButton = "CheckAllOne";
constexpr const char* CheckOutputTable = "CheckOutputTable";
constexpr const char* CheckFunctionList = "CheckFunctionList";
constexpr const char* CheckTripTerms = "CheckTripTerms";
constexpr const char* CheckStepList = "CheckStepList";
constexpr const char* CheckStepPassedButton = "CheckStepPassed";
constexpr const char* CheckStepFailedButton = "CheckStepFailed";
constexpr const char* CheckStepClearButton = "CheckStepClear";

// The main window's file dialogs
constexpr const char* OpenProjectDialog = "OpenDialog1";
constexpr const char* SaveProjectDialog = "SaveDialog1";
constexpr const char* OpenTextFileDialog = "OpenTextFileDialog1";
constexpr const char* SaveReportDialog = "SaveReportDialog";
constexpr const char* SaveChangesBox = "SaveChangesBox";
constexpr const char* LongMessageBox = "LongMessageBox";
constexpr const char* LongMessageText = "LongMessageText";

// Function editor "Создание группы/функции"
constexpr const char* FunctionEditor = "Form1";
// GroupBox1 holds the argument list and GroupBox2 the M-input list, each with its own take and
// remove buttons.
constexpr const char* ArgumentGroup = "GroupBox1";
constexpr const char* ArgumentList = "ArgumentList";
constexpr const char* TakeArgumentsButton = "TakeArguments";
constexpr const char* RemoveArgumentsButton = "RemoveArguments";
constexpr const char* MInputGroup = "GroupBox2";
constexpr const char* MInputList = "MInputList";
constexpr const char* TakeMInputsButton = "TakeMInputs";
constexpr const char* RemoveMInputsButton = "RemoveMInputs";
constexpr const char* KindGroup = "RadioGroup1";
// The kinds are numbered in the order AND, OR, breaker failure.
constexpr const char* AndKind = "Kind0";
constexpr const char* OrKind = "Kind1";
constexpr const char* BreakerFailureKind = "Kind2";
// "OKButton" is also AboutOkButton, so findChild, which searches one object's children, must start
// from the right window.
constexpr const char* CommitFunctionButton = "OKButton";
constexpr const char* CancelEditorButton = "CancelButton";
constexpr const char* ExitEditorButton = "ExitButton";

// About box
constexpr const char* AboutBox = "AboutBox";
// The about box's widgets are looked up within AboutBox, apart from the main window's.
constexpr const char* AboutPanel = "Panel1";
constexpr const char* AboutPicture = "ProgramIcon";
constexpr const char* AboutProductName = "ProductName";
constexpr const char* AboutVersion = "Version";
constexpr const char* AboutComments = "Comments";
constexpr const char* AboutOkButton = "OKButton";

} // namespace ObjectName
