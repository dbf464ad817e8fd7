#pragma once

#include <QProxyStyle>

class QScrollBar;

namespace quenmoor {

// The style of a scroll bar that grows with its window's logical scale: the bar's thickness and its
// arrows' length are the given logical extent times the scale, so the arrows stay as easy to see and
// hit when the window is enlarged. Everything else is drawn as by the application's style.
class ScrollBarStyle : public QProxyStyle {
  public:
    // Styles the bar; the style belongs to the bar.
    static void apply(QScrollBar* bar, int logicalExtent);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

  private:
    explicit ScrollBarStyle(int logicalExtent);

    int logicalExtent_;
};

} // namespace quenmoor
