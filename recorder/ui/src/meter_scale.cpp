/*
 * Draws meterScale's marks along the widget's width, each at its fraction of width − 1 pixels, so
 * fraction 0 lands on the first pixel column and 1 on the last. Each mark has a 4-pixel tick with
 * its label below.
 */
#include "quenmoor/recorder/ui/meter_scale.h"

#include "quenmoor/recorder/level_meter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace quenmoor {

MeterScale::MeterScale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MeterScale"));
    setAccessibleName(tr("Level scale in decibels below full scale"));
}

QSize MeterScale::sizeHint() const {
    // Room for one line of text plus the ticks above it.
    return {200, fontMetrics().height() + 5};
}

void MeterScale::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int span = width() - 1;
    for (const MeterMark& mark : meterScale()) {
        // Rounded to the nearest pixel; with width 201, fraction 0.5 gives x = 100.
        const int x = static_cast<int>(mark.fraction * span + 0.5);
        painter.drawLine(x, 0, x, 3);
        const QString label = QString::fromStdString(mark.label);
        const int w = metrics.horizontalAdvance(label);
        // Labels stay inside the widget at both ends.
        const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
        // The baseline sits one ascent below y = 4, putting the text just under the ticks drawn
        // from 0 to 3.
        painter.drawText(left, 4 + metrics.ascent(), label);
    }
}

} // namespace quenmoor
