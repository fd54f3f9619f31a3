// Where the function editor opens: beside the lists its arguments are picked
// in (the sensor, discrete-input and function lists with the function
// buttons), never over them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct EditorNeighbourhood {
    QRect keepClear; // the argument lists and the function buttons, in screen coordinates
    QRect mayCover;  // what the editor may lie over when the screen is small: the program view
};

// The editor's frame on the available screen area `screen`: right of the
// lists at its full size `editor`; else over the program view, as low as
// `minimum` allows; else wherever it covers least of the lists.
QRect FunctionEditorPlace(const EditorNeighbourhood& around, QSize editor, QSize minimum, const QRect& screen);

// A kept place, moved just enough to have the whole frame on the screen.
QPoint KeepOnScreen(QPoint place, QSize editor, const QRect& screen);
