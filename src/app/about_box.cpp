/*
 * Builds a fixed-size, non-modal about dialog: a framed panel with the logo beside the product
 * name, the version and an empty comments label, and an OK button below it. OK only hides the
 * dialog, so the same instance can be shown again by showNonModal. That method centres the dialog
 * on the primary screen only when it was hidden, so a visible dialog the user has moved keeps its
 * place and is just brought to the front.
 */
#include "app/about_box.h"

#include "app/icons.h"
#include "app/object_names.h"
#include "mt_version.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(ObjectName::AboutBox));
    setWindowTitle(QStringLiteral("About"));
    setModal(false);

    auto* panel = new QFrame(this);
    panel->setObjectName(QString::fromLatin1(ObjectName::AboutPanel));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QString::fromLatin1(ObjectName::AboutPicture));
    // The label has a fixed 64×64 size and scales its contents, so the 128-pixel logo set below is
    // drawn shrunk to fit it.
    picture->setFixedSize(64, 64);
    picture->setScaledContents(true);
    picture->setPixmap(MakeLogo(128));
    auto* product = new QLabel(QStringLiteral("Среда mini_Tarvel"), panel);
    product->setObjectName(QString::fromLatin1(ObjectName::AboutProductName));
    auto* version = new QLabel(QStringLiteral("Версия ") + QLatin1String(kProgramVersion), panel);
    version->setObjectName(QString::fromLatin1(ObjectName::AboutVersion));
    auto* comments = new QLabel(QString(), panel);
    comments->setObjectName(QString::fromLatin1(ObjectName::AboutComments));

    auto* grid = new QGridLayout(panel);
    // The picture spans all three text rows in the first column.
    grid->addWidget(picture, 0, 0, 3, 1);
    grid->addWidget(product, 0, 1);
    grid->addWidget(version, 1, 1);
    grid->addWidget(comments, 2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::fromLatin1(ObjectName::AboutOkButton));
    ok->setDefault(true);
    // Hiding rather than closing keeps the dialog and its widgets alive for the next showNonModal.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutBox::showNonModal()
{
    if (!isVisible()) {
        // The size is settled first, so the centring below uses the dialog's final rectangle.
        adjustSize();
        // With no primary screen the position is left to the window system.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}
