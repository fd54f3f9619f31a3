// Qt's own Russian translation, so that standard buttons read "Да", "Нет", "Отмена".
#pragma once

class QCoreApplication;

// False when the translation is not installed on this machine.
bool InstallQtRussianTranslation(QCoreApplication& application);
