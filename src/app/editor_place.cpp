#include "app/editor_place.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kGap = 8;

long long OverlapArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

QPoint KeepOnScreen(QPoint place, QSize editor, const QRect& screen)
{
    const int x = std::clamp(place.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - editor.width()));
    const int y = std::clamp(place.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - editor.height()));
    return {x, y};
}

QRect FunctionEditorPlace(const EditorNeighbourhood& around, QSize editor, QSize minimum, const QRect& screen)
{
    const QRect& lists = around.keepClear;
    // Over the program view the editor may be lower than it would be, down to
    // its minimum, so that it ends at the screen's bottom rather than rising
    // over the function list.
    const int roomBelow = screen.bottom() + 1 - around.mayCover.top();
    const QSize overProgram(editor.width(), std::clamp(roomBelow, minimum.height(), editor.height()));
    const std::vector<QRect> wanted = {
        {QPoint(lists.right() + 1 + kGap, lists.top()), editor},                          // right of the lists
        {around.mayCover.topLeft(), overProgram},                                         // over the program view
        {QPoint(lists.right() + 1 + kGap, lists.bottom() + 1 - editor.height()), editor}, // right of the lists, low
        {QPoint(lists.left() - kGap - editor.width(), lists.top()), editor},              // left of the lists
    };
    QRect best;
    long long leastCovered = -1;
    for (const QRect& want : wanted) {
        const QRect place(KeepOnScreen(want.topLeft(), want.size(), screen), want.size());
        const long long covered = OverlapArea(place, lists);
        if (covered == 0)
            return place;
        if (leastCovered < 0 || covered < leastCovered) {
            leastCovered = covered;
            best = place;
        }
    }
    return best;
}
