#include "ui/screen_fit.h"

#include <algorithm>

namespace wendalux {

ScreenFit FitToArea(const QSize& form, const QMargins& frame, const QSize& available,
                    int scrollBarExtent) {
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    if (form.width() <= roomWidth && form.height() <= roomHeight) {
        return ScreenFit{.Client = form};
    }
    bool vertical = form.height() > roomHeight;
    bool horizontal = form.width() > roomWidth;
    if (vertical && !horizontal) {
        horizontal = form.width() + scrollBarExtent > roomWidth;
    }
    if (horizontal && !vertical) {
        vertical = form.height() + scrollBarExtent > roomHeight;
    }
    const QSize wanted(form.width() + (vertical ? scrollBarExtent : 0),
                       form.height() + (horizontal ? scrollBarExtent : 0));
    const QSize room(std::max(roomWidth, kSmallestScrollingClient.width()),
                     std::max(roomHeight, kSmallestScrollingClient.height()));
    return ScreenFit{.Scrolls = true,
                     .Vertical = vertical,
                     .Horizontal = horizontal,
                     .Client = wanted.boundedTo(room)};
}

}  // namespace wendalux
