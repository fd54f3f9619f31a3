// The pictures of the tool buttons, the address buttons and the about box,
// drawn in code so that they look the same on every desktop.
#pragma once

#include <QIcon>
#include <QPixmap>

enum class IconKind { OpenProject, SaveProject, ImportDiagram, ImportTarvel, About, MoveUp, MoveDown, Undo, Redo };

QIcon MakeIcon(IconKind kind);
QPixmap MakeLogo(int size);
