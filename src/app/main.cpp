/*
 * Starts the program. `--version`, `--help` and `-h` are answered on stdout before any
 * QApplication exists. Otherwise the application gets its name, icon, font and Russian Qt
 * translation, and the main window is shown filling the screen. Once the event loop runs, the file
 * named on the command line is opened. An exception that escapes the window's construction or the
 * event loop ends in a critical message box and exit status 1.
 */
#include "app/app_text.h"
#include "app/icons.h"
#include "app/main_window.h"
#include "app/start_file.h"
#include "app/translation.h"
#include "mt_version.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

constexpr char kUsage[] = "usage: mini_tarvel [PROJECT]\n"
                          "The configuration environment of the arc-flash protection device.\n"
                          "PROJECT is a project file (*.uul) or a structure description (*.txt) to open at start.\n"
                          "  --help     print this help and exit\n"
                          "  --version  print the version and exit\n"
                          "Qt's own options, such as -platform offscreen, are accepted too.\n";

// Answered before Qt starts, so that they need no display.
std::optional<int> AnswerInformationRequest(int argc, char* argv[])
{
    // Scanning stops at "--", so an argument after it, even one spelled "--help", is left for the
    // file to open. The first request found wins: "a.uul --help" prints the usage.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool version = std::strcmp(argv[i], "--version") == 0;
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!version && !help)
            continue;
        if (version)
            std::printf("mini_Tarvel %s\n", kProgramVersion);
        else
            std::fputs(kUsage, stdout);
        // A print that could not reach stdout, for example through a closed pipe, gives status 1
        // rather than reporting success.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // No information request: main goes on to start Qt.
    return std::nullopt;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // One pixmap per size, so each place that shows the icon can take the size closest to its own.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(MakeLogo(size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    // This runs on the full argv, before QApplication takes out its own options.
    if (const std::optional<int> status = AnswerInformationRequest(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mini_Tarvel"));
    QApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    // The desktop entry's name, so that a desktop shows its icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("mini-tarvel"));
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    InstallQtRussianTranslation(app);

    try {
        TForm2 form2;
        // Without a window manager "maximised" means nothing: fill the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            form2.setGeometry(screen->availableGeometry());
        form2.showMaximized();
        // Qt has taken its own options out of argv.
        if (const auto file = FileToOpenAtStart(argc, argv))
            QTimer::singleShot(0, &form2, [&form2, file] { form2.openAtStart(*file); });
        return QApplication::exec();
    } catch (const std::exception& error) {
        // what() is taken as UTF-8 text.
        QMessageBox::critical(nullptr, QStringLiteral("mini_Tarvel"), Q(FromUtf8(error.what())));
        return 1;
    }
}
