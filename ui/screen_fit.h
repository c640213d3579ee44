#pragma once

#include <QMargins>
#include <QSize>

namespace wendalux {

// How the window fits the area its screen offers for windows (without panels and docks).
struct ScreenFit {
    bool Scrolls = false;     // the form sits in a scroll area
    bool Vertical = false;    // with a vertical scroll bar
    bool Horizontal = false;  // with a horizontal scroll bar
    QSize Client;             // the window's client area

    friend bool operator==(const ScreenFit&, const ScreenFit&) = default;
};

// The smallest client area offered when the screen is smaller still: the window then reaches
// beyond the screen, but keeps a usable piece of the form and its scroll bars.
constexpr QSize kSmallestScrollingClient(160, 120);

// When the form with the window's frame fits the available area, the client area is the form
// itself. Otherwise the form scrolls: the client area is the form plus the scroll bars it needs,
// cut to the room the area leaves inside the frame. A scroll bar in one direction takes room
// from the other, so it may bring the second scroll bar.
ScreenFit FitToArea(const QSize& form, const QMargins& frame, const QSize& available,
                    int scrollBarExtent);

}  // namespace wendalux
