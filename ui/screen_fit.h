#pragma once

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

class QPainter;
class QRect;
class QScreen;
class QScrollArea;
class QWidget;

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

// Keeps a window of fixed size usable on every screen. Where the window with its frame fits the
// area its screen offers, the form's controls stand directly in the window's fixed client area.
// Where it does not (a small screen, a large scale factor), the same controls move into a scroll
// area that fits: the window is then smaller, scrolls with its scroll bars and the wheel, and
// brings a control into view when the focus moves to it within the window. It opens scrolled to
// the form's top-left corner, whichever control has the focus. The rule is applied again when
// the window moves to another screen, the screen changes its geometry or scale, or the window
// manager puts its frame around the window.
class FixedFormFit : public QObject {
    Q_OBJECT

  public:
    using PaintBackground = std::function<void(QPainter&, const QRect&)>;

    // window is the form itself, of the fixed size form; controls are its direct children that
    // make up the form. paintBackground draws the window's background on the scroll area's
    // canvas. The window's setVisible must call Fit before the window is first shown.
    FixedFormFit(QWidget* window, QSize form, QList<QWidget*> controls,
                 PaintBackground paintBackground);
    // Takes every watch back: nothing reaches this object while the window is taken down.
    ~FixedFormFit() override;

    // Fits the window to the available area of its screen; shown, it is also kept on that area.
    void Fit();

    // The scroll area that holds the form while the window does not fit its screen; null or
    // hidden while it fits.
    QScrollArea* ScrollArea() const { return scrollArea_; }
    bool Scrolls() const { return scrolling_; }
    // While the controls change their parent, focus moving between them is not the user's.
    bool MovingControls() const { return movingControls_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void MoveControlsTo(QWidget* parent);
    void EnterScrollArea();
    void LeaveScrollArea();
    // The window's frame as the window system draws it, or a typical one while it is unknown.
    QMargins FrameMargins() const;
    void RefitForNewFrame();
    // Moves the window, frame included, onto area where it reaches beyond it.
    void KeepOnArea(const QRect& area);
    void WatchScreen();
    void ShowFocusedControl(QWidget* before, QWidget* now);
    void Unwatch();

    QWidget* const window_;
    const QSize form_;
    const QList<QWidget*> controls_;
    const PaintBackground paintBackground_;

    // The scroll area and the form's canvas inside it, made when first needed.
    QScrollArea* scrollArea_ = nullptr;
    QWidget* canvas_ = nullptr;
    bool scrolling_ = false;
    bool fitting_ = false;
    bool movingControls_ = false;
    QMargins fittedFrame_;
    QPointer<QScreen> watchedScreen_;
    QList<QMetaObject::Connection> screenWatch_;
    QList<QMetaObject::Connection> windowWatch_;  // the window's screen and the focus
    QPointer<QObject> watchedHandle_;             // the native window, for its exposure
};

}  // namespace wendalux
