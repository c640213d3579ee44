#pragma once

#include <QGroupBox>

namespace wendalux {

// A frame in the classic dialog look: opaque in the button-face colour, an etched border, and
// the caption set into the top border at the left.
class CaptionFrame : public QGroupBox {
    Q_OBJECT

  public:
    static constexpr int kCaptionLeft = 8;     // where the caption's gap in the border starts
    static constexpr int kCaptionPadding = 2;  // clear space either side of the caption

    explicit CaptionFrame(const QString& caption, QWidget* parent = nullptr);

    // The strip of the top border that the caption covers.
    QRect CaptionRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace wendalux
