#include "ui/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <utility>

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

namespace {

// A title bar and thin borders, as most window managers draw them; assumed until the window
// system tells the real frame.
constexpr QMargins kTypicalFrame(4, 32, 4, 4);

// The form's client area when it scrolls: the window's background behind the same controls.
class FormCanvas : public QWidget {
  public:
    FormCanvas(FixedFormFit::PaintBackground paint, const QSize& size) : paint_(std::move(paint)) {
        setObjectName(QStringLiteral("FormCanvas"));
        setFixedSize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint_(painter, rect());
    }

  private:
    const FixedFormFit::PaintBackground paint_;
};

}  // namespace

FixedFormFit::FixedFormFit(QWidget* window, QSize form, QList<QWidget*> controls,
                           PaintBackground paintBackground)
    : window_(window),
      form_(form),
      controls_(std::move(controls)),
      paintBackground_(std::move(paintBackground)) {
    window_->installEventFilter(this);
}

FixedFormFit::~FixedFormFit() {
    Unwatch();
}

void FixedFormFit::Unwatch() {
    window_->removeEventFilter(this);
    if (watchedHandle_ != nullptr) {
        watchedHandle_->removeEventFilter(this);
    }
    for (const QMetaObject::Connection& connection : screenWatch_) {
        disconnect(connection);
    }
    for (const QMetaObject::Connection& connection : windowWatch_) {
        disconnect(connection);
    }
    screenWatch_.clear();
    windowWatch_.clear();
}

bool FixedFormFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::Show) {
            WatchScreen();
            RefitForNewFrame();
        } else if (event->type() == QEvent::Move && window_->isVisible()) {
            // A window manager puts its frame around the window after it is shown.
            RefitForNewFrame();
        }
    } else if (watched == watchedHandle_ && event->type() == QEvent::Expose) {
        // Exposed, the window knows its real frame.
        RefitForNewFrame();
    }
    return QObject::eventFilter(watched, event);
}

void FixedFormFit::RefitForNewFrame() {
    if (FrameMargins() != fittedFrame_) {
        Fit();
    }
}

QMargins FixedFormFit::FrameMargins() const {
    const QWindow* window = window_->windowHandle();
    if (window == nullptr) {
        return kTypicalFrame;
    }
    const QMargins frame = window->frameMargins();
    // Until the window is on the screen, a window manager has not yet framed it.
    return frame.isNull() && !window->isExposed() ? kTypicalFrame : frame;
}

void FixedFormFit::Fit() {
    QScreen* const onScreen = window_->screen();
    if (fitting_ || onScreen == nullptr) {
        return;
    }
    fitting_ = true;
    const QRect area = onScreen->availableGeometry();
    fittedFrame_ = FrameMargins();
    const ScreenFit fit =
        FitToArea(form_, fittedFrame_, area.size(),
                  window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_));
    if (fit.Scrolls) {
        EnterScrollArea();
    } else {
        LeaveScrollArea();
    }
    if (window_->minimumSize() != fit.Client || window_->maximumSize() != fit.Client) {
        window_->setFixedSize(fit.Client);
    }
    if (scrolling_) {
        scrollArea_->setGeometry(window_->rect());
        KeepOnArea(area);
    }
    fitting_ = false;
}

void FixedFormFit::EnterScrollArea() {
    if (scrolling_) {
        return;
    }
    if (scrollArea_ == nullptr) {
        scrollArea_ = new QScrollArea(window_);
        scrollArea_->setObjectName(QStringLiteral("FormScrollArea"));
        scrollArea_->setFrameShape(QFrame::NoFrame);
        scrollArea_->setFocusPolicy(Qt::NoFocus);
        canvas_ = new FormCanvas(paintBackground_, form_);
        scrollArea_->setWidget(canvas_);
    }
    MoveControlsTo(canvas_);
    scrollArea_->setGeometry(window_->rect());
    scrollArea_->show();
    scrolling_ = true;
}

void FixedFormFit::LeaveScrollArea() {
    if (!scrolling_) {
        return;
    }
    scrolling_ = false;
    MoveControlsTo(window_);
    scrollArea_->hide();
}

// The focus chain stays as it is: the controls remain in the same window. A control that
// changes its parent is hidden on the way, which would send the focus on; it comes back.
void FixedFormFit::MoveControlsTo(QWidget* parent) {
    QWidget* const focused = QApplication::focusWidget();
    const bool focusInForm = focused != nullptr && window_->isAncestorOf(focused);
    movingControls_ = true;
    for (QWidget* control : controls_) {
        const QRect geometry = control->geometry();
        control->setParent(parent);
        control->setGeometry(geometry);
        control->show();
    }
    movingControls_ = false;
    if (focusInForm) {
        focused->setFocus(Qt::OtherFocusReason);
    }
}

void FixedFormFit::KeepOnArea(const QRect& area) {
    const QMargins frame = FrameMargins();
    const QSize outer = window_->size().grownBy(frame);
    if (!window_->isVisible()) {
        // Not yet placed: at the top of the area, in the middle across.
        window_->move(area.left() + std::max(0, (area.width() - outer.width()) / 2), area.top());
        return;
    }
    // Worked out from the client area and the frame as the window system reports it now:
    // the position of the frame that Qt keeps may still be the one from before the frame.
    const QPoint at = window_->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint kept(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (kept != at) {
        window_->setGeometry(QRect(kept + QPoint(frame.left(), frame.top()), window_->size()));
    }
}

void FixedFormFit::WatchScreen() {
    if (watchedHandle_ == nullptr && window_->windowHandle() != nullptr) {
        QWindow* const handle = window_->windowHandle();
        watchedHandle_ = handle;
        handle->installEventFilter(this);
        windowWatch_ = {
            connect(handle, &QWindow::screenChanged, this,
                    [this] {
                        WatchScreen();
                        Fit();
                    }),
            connect(qApp, &QApplication::focusChanged, this,
                    [this](QWidget* before, QWidget* now) { ShowFocusedControl(before, now); })};
    }
    QScreen* const onScreen = window_->screen();
    if (onScreen == watchedScreen_) {
        return;
    }
    for (const QMetaObject::Connection& connection : screenWatch_) {
        disconnect(connection);
    }
    screenWatch_.clear();
    watchedScreen_ = onScreen;
    if (onScreen == nullptr) {
        return;
    }
    const auto refit = [this] { Fit(); };
    screenWatch_ = {connect(onScreen, &QScreen::geometryChanged, this, refit),
                    connect(onScreen, &QScreen::availableGeometryChanged, this, refit),
                    connect(onScreen, &QScreen::logicalDotsPerInchChanged, this, refit),
                    connect(onScreen, &QScreen::physicalDotsPerInchChanged, this, refit)};
}

// Only a move of the focus within the form scrolls: the window gaining the focus (when it opens
// or is activated again) leaves the view where it is, at the top when it opens.
void FixedFormFit::ShowFocusedControl(QWidget* before, QWidget* now) {
    const bool withinForm = before != nullptr && canvas_ != nullptr &&
                            window_->isAncestorOf(before) && canvas_->isAncestorOf(now);
    if (scrolling_ && !movingControls_ && now != nullptr && withinForm) {
        scrollArea_->ensureWidgetVisible(now);
    }
}

}  // namespace wendalux
