#pragma once

#include <QProxyStyle>

class QScrollBar;
class QWidget;

namespace quenmoor {

// The style of a control whose drawn parts grow with its window's logical scale, as its text and
// place do: the indicators of check boxes and option buttons and the room beside them, and a scroll
// bar's thickness and arrows, so that they stay as easy to see and hit in an enlarged window.
// Everything else is drawn as by the application's style.
class ScaledStyle : public QProxyStyle {
  public:
    // Styles the control; the style belongs to it. The logical layout gives this to every check box
    // and option button it places.
    static void apply(QWidget* control);
    // A scroll bar whose thickness and arrows' length are the given logical extent times the scale,
    // drawn in the application's colours.
    static void apply(QScrollBar* bar, int logicalExtent);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

  private:
    explicit ScaledStyle(int logicalScrollBarExtent);

    int logicalScrollBarExtent_;
};

} // namespace quenmoor
