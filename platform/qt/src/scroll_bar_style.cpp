/*
 * Scales a scroll bar's width and minimum slider length by the widget's logical layout scale. The
 * style is parented to the bar, so it lives and is deleted with it.
 */
#include "quenmoor/platform/scroll_bar_style.h"

#include "quenmoor/platform/logical_layout.h"

#include <QScrollBar>

#include <cmath>

namespace quenmoor {

ScrollBarStyle::ScrollBarStyle(int logicalExtent) : logicalExtent_(logicalExtent) {}

void ScrollBarStyle::apply(QScrollBar* bar, int logicalExtent) {
    auto* style = new ScrollBarStyle(logicalExtent);
    style->setParent(bar);
    bar->setStyle(style);
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const double scale = LogicalLayout::scaleOf(widget);
    switch (metric) {
    case PM_ScrollBarExtent:
        // The extent comes only from the logical value given, not from the base style: 17 at scale
        // 1.25 rounds to 21 pixels.
        return static_cast<int>(std::lround(logicalExtent_ * scale));
    case PM_ScrollBarSliderMin:
        return static_cast<int>(std::lround(QProxyStyle::pixelMetric(metric, option, widget) * scale));
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace quenmoor
