#include "app/print/offscreen_gui.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// QGuiApplication keeps references to argc and argv for its lifetime.
int argumentCount = 3;
char programName[] = "mini_tarvel-cli";
char platformOption[] = "-platform";
char platformName[] = "offscreen";
char* arguments[] = {programName, platformOption, platformName, nullptr};

// Held here to the end, so that it is reachable rather than leaked.
QGuiApplication* application = nullptr;

// Qt's notes (a missing runtime folder, say) are no messages of the tool's.
void QuietUnlessCritical(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    qInstallMessageHandler(QuietUnlessCritical);
    application = new QGuiApplication(argumentCount, arguments);
}
