/*
 * Each call opens the same per-user INI file under one fixed name.
 */
#include "app/user_settings.h"

QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mini_Tarvel"),
                     QStringLiteral("mini_Tarvel"));
}
