#include "app/qt_user_dialogs.h"

#include "app/app_text.h"
#include "app/object_names.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, const char* objectName, const QString& filter,
                                                   const QString& suffix, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // shows "mini_Tarvel Project", "TextFiles"
    dialog.setDefaultSuffix(suffix);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

} // namespace

void QtUserDialogs::show(const Message& message)
{
    // The plain message window has no icon, whatever the severity.
    const QMessageBox::Icon icon = message.form == MessageForm::errorBox ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, Q(message.title), Q(message.text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtUserDialogs::askYesNo(const Text& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("mini_Tarvel"), Q(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // Closing the box any other way than "Нет" counts as "Да": Escape and the
    // title bar's cross answer with the escape button, which Qt would make "Нет".
    box.setEscapeButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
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
