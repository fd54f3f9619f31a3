#include "app/function_editor.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Создание группы/функции"));
}
