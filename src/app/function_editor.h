// The function editor "Создание группы/функции": a non-modal window whose
// arguments are picked in the main window's lists while it is open.
#pragma once

#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
