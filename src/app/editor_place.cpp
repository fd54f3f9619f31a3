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

QPoint FunctionEditorPlace(const EditorNeighbourhood& around, QSize editor, const QRect& screen)
{
    const QRect& lists = around.keepClear;
    const std::vector<QPoint> wanted = {
        {lists.right() + 1 + kGap, lists.top()},                          // right of the lists, over the outputs
        {around.mayCover.left(), around.mayCover.top()},                  // over the program view
        {lists.right() + 1 + kGap, lists.bottom() + 1 - editor.height()}, // right of the lists, low
        {lists.left() - kGap - editor.width(), lists.top()},              // left of the lists
    };
    QPoint best;
    long long leastCovered = -1;
    for (const QPoint& want : wanted) {
        const QPoint place = KeepOnScreen(want, editor, screen);
        const long long covered = OverlapArea(QRect(place, editor), lists);
        if (covered == 0)
            return place;
        if (leastCovered < 0 || covered < leastCovered) {
            leastCovered = covered;
            best = place;
        }
    }
    return best;
}
