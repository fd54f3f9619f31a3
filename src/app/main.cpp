#include "app/app_text.h"
#include "app/main_window.h"
#include "app/translation.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <exception>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mini_Tarvel"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    InstallQtRussianTranslation(app);

    try {
        TForm2 form2;
        // Without a window manager "maximised" means nothing: fill the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            form2.setGeometry(screen->availableGeometry());
        form2.showMaximized();
        return QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("mini_Tarvel"), Q(FromUtf8(error.what())));
        return 1;
    }
}
