/*
 * Scales a chosen set of style metrics by the widget's logical layout scale and passes all other
 * metrics through unchanged. Each apply call makes a new style parented to the control it styles,
 * so Qt deletes the style together with that control.
 */
#include "quenmoor/platform/qt/scaled_style.h"

#include "quenmoor/platform/qt/logical_layout.h"

#include <QApplication>
#include <QScrollBar>

#include <cmath>

namespace quenmoor {

ScaledStyle::ScaledStyle(int logicalScrollBarExtent) : logicalScrollBarExtent_(logicalScrollBarExtent) {}

void ScaledStyle::apply(QWidget* control) {
    auto* style = new ScaledStyle(0);
    style->setParent(control);
    control->setStyle(style);
}

void ScaledStyle::apply(QScrollBar* bar, int logicalExtent) {
    auto* style = new ScaledStyle(logicalExtent);
    style->setParent(bar);
    bar->setStyle(style);
    // The arrows take the text colour; the white or coloured text of a black window would leave
    // them invisible on the light buttons.
    QPalette own = QApplication::palette(bar);
    own.setResolveMask(~QPalette::ResolveMask(0)); // every colour its own, none passed down
    bar->setPalette(own);
}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const double scale = LogicalLayout::scaleOf(widget);
    const auto scaled = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
    switch (metric) {
    case PM_ScrollBarExtent:
        // A positive logical extent from apply replaces the base style's width. Zero, as the
        // one-argument apply gives, scales the base width instead. For example, an extent of 16 at
        // scale 1.5 gives 24 pixels.
        return logicalScrollBarExtent_ > 0 ? scaled(logicalScrollBarExtent_)
                                           : scaled(QProxyStyle::pixelMetric(metric, option, widget));
    case PM_ScrollBarSliderMin:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
        return scaled(QProxyStyle::pixelMetric(metric, option, widget));
    // Any other metric is left as the base style reports it.
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace quenmoor
