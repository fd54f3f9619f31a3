/*
 * Implements the window's UserDialogs with Qt. Each message or question is a modal QMessageBox or,
 * for long text, a scrolling QDialog, and each one runs through RunModal so the window's tool
 * windows come back afterwards. File choices go through RunFileDialog, which gives no path when
 * the dialog is cancelled. Each question sets the button that Escape and the close cross stand
 * for, and that choice decides its answer.
 */
#include "app/qt_user_dialogs.h"

#include "app/app_text.h"
#include "app/object_names.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Beyond these a message box grows past the screen.
constexpr std::size_t kMaxPlainBoxLines = 25;
// IsLongMessage uses both limits: 25 or more newlines, or more than 2500 characters, send a text
// to the scrolling box. Text with 24 newlines and 2000 characters still gets a plain box.
constexpr std::size_t kMaxPlainBoxCharacters = 2500;

// The suggested name, when given, is preselected. The default suffix is added by the dialog to a
// typed name that has none.
std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, const char* objectName, const QString& filter,
                                                   const QString& suffix, QFileDialog::AcceptMode mode,
                                                   const QString& suggested = QString())
{
    QFileDialog dialog(parent);
    if (!suggested.isEmpty())
        dialog.selectFile(suggested);
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // shows "mini_Tarvel Project", "TextFiles"
    dialog.setDefaultSuffix(suffix);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file counts, turned into a path from its UTF-8 bytes.
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

// Runs a modal box; afterwards the window's tool windows are on top again,
// and the one that was active before is active again.
int RunModal(QDialog& box, QWidget* window)
{
    // Taken before exec, because while the box runs it is itself the active window.
    QWidget* wasActive = QApplication::activeWindow();
    const int result = box.exec();
    if (window == nullptr)
        return result;
    // Only direct children that are visible tool windows are raised, in the order findChildren
    // gives them.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && child->windowType() == Qt::Tool)
            child->raise();
    // Activation goes back only to a visible tool window other than the main window itself;
    // otherwise Qt's own choice of active window stays.
    if (wasActive != nullptr && wasActive != window && wasActive->isVisible() && wasActive->windowType() == Qt::Tool)
        wasActive->activateWindow();
    return result;
}

// A box whose text scrolls, at most two thirds of the screen high.
void ShowLongMessage(QWidget* parent, const Message& message, QMessageBox::Icon icon)
{
    QDialog box(parent);
    box.setObjectName(QString::fromLatin1(ObjectName::LongMessageBox));
    box.setWindowTitle(Q(message.title));
    // The edit and the other widgets have the box as parent, so they are deleted together with the
    // stack-allocated box.
    auto* text = new QPlainTextEdit(Q(message.text), &box);
    text->setObjectName(QString::fromLatin1(ObjectName::LongMessageText));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* row = new QHBoxLayout;
    // Only an error box gets an icon, matching the icon that show chooses for the plain box.
    if (icon == QMessageBox::Critical) {
        auto* picture = new QLabel(&box);
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        picture->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(size));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    row->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);

    // Without a parent the primary screen is used, and without any screen a fixed 1024×768 area.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a 1920×1080 area the box is min(760, 1728) by min(560, 720), that is 760×560; on an
    // 800×600 area it is 720×400.
    box.resize(std::min(760, available.width() * 9 / 10), std::min(560, available.height() * 2 / 3));
    // Centred on the screen's available area, not on the parent.
    box.move(available.center() - box.rect().center());
    RunModal(box, parent);
}

} // namespace

bool IsLongMessage(const Text& text)
{
    // Newlines are counted, so 25 newlines, or 26 lines, is already long.
    return std::count(text.begin(), text.end(), u'\n') >= static_cast<long>(kMaxPlainBoxLines) ||
           text.size() > kMaxPlainBoxCharacters;
}

void QtUserDialogs::show(const Message& message)
{
    // The plain message window has no icon, whatever the severity.
    const QMessageBox::Icon icon = message.form == MessageForm::errorBox ? QMessageBox::Critical : QMessageBox::NoIcon;
    if (IsLongMessage(message.text)) {
        ShowLongMessage(parent_, message, icon);
        return;
    }
    QMessageBox box(icon, Q(message.title), Q(message.text), QMessageBox::Ok, parent_);
    RunModal(box, parent_);
}

bool QtUserDialogs::askYesNo(const Text& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("mini_Tarvel"), Q(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // Closing the box any other way than "Нет" counts as "Да": Escape and the
    // title bar's cross answer with the escape button, which Qt would make "Нет".
    box.setEscapeButton(QMessageBox::Yes);
    // Any result but "Нет", including Yes from Escape or the cross, answers true.
    return RunModal(box, parent_) != QMessageBox::No;
}

SaveChangesAnswer QtUserDialogs::askSaveChanges(const Text& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("mini_Tarvel"), Q(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.setObjectName(QString::fromLatin1(ObjectName::SaveChangesBox));
    // Enter saves and Escape cancels.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (RunModal(box, parent_)) {
    case QMessageBox::Yes: return SaveChangesAnswer::save;
    case QMessageBox::No: return SaveChangesAnswer::discard;
    default: return SaveChangesAnswer::cancel; // "Отмена", or the box closed
    }
}

bool QtUserDialogs::askReplaceProject(const Text& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("mini_Tarvel"), Q(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // Enter and Escape both answer "Нет", so only a deliberate "Да" replaces the project.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunModal(box, parent_) == QMessageBox::Yes;
}

bool QtUserDialogs::askStopWriteToClose(const Text& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("mini_Tarvel"), Q(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // As in askReplaceProject, only a click on "Да" stops the write.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunModal(box, parent_) == QMessageBox::Yes;
}

std::optional<std::filesystem::path> QtUserDialogs::chooseTextFile()
{
    return RunFileDialog(parent_, ObjectName::OpenTextFileDialog, QStringLiteral("TextFiles (*.txt)"),
                         QStringLiteral("txt"), QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtUserDialogs::chooseProjectToOpen()
{
    return RunFileDialog(parent_, ObjectName::OpenProjectDialog, QStringLiteral("mini_Tarvel Project (*.uul)"),
                         QStringLiteral("uul"), QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtUserDialogs::chooseProjectToSave()
{
    // QFileDialog asks before it overwrites an existing file.
    return RunFileDialog(parent_, ObjectName::SaveProjectDialog, QStringLiteral("mini_Tarvel Project (*.uul)"),
                         QStringLiteral("uul"), QFileDialog::AcceptSave);
}

// The suggestion comes in as a full path, so the dialog opens in its folder with that name filled
// in.
std::optional<std::filesystem::path> QtUserDialogs::chooseReportToSave(const std::filesystem::path& suggested)
{
    // QFileDialog asks before it overwrites an existing file.
    return RunFileDialog(parent_, ObjectName::SaveReportDialog, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                         QFileDialog::AcceptSave, QString::fromStdString(suggested.string()));
}
