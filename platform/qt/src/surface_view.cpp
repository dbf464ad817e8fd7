/*
 * Shows a bitmap in a widget, inset inside a grey frame and scaled by the window's logical scale.
 * The bitmap is converted to a cached QImage only when its version changes. An optional colour map
 * recolours the pixels during that conversion. Setting a new map clears the cached version, so the
 * next paint rebuilds the image.
 */
#include "quenmoor/platform/qt/surface_view.h"

#include "quenmoor/platform/qt/logical_layout.h"

#include <QMouseEvent>
#include <QPainter>

namespace quenmoor {

QImage toImage(const Bitmap& bitmap, Colour (*shownColours)(Colour)) {
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB888);
    // A run of one colour is mapped once.
    Colour from = 0, to = shownColours ? shownColours(0) : 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            Colour c = bitmap.pixel(x, y);
            if (shownColours) {
                if (c != from) {
                    from = c;
                    to = shownColours(c);
                }
                c = to;
            }
            line[3 * x] = static_cast<uchar>(redOf(c));
            line[3 * x + 1] = static_cast<uchar>(greenOf(c));
            line[3 * x + 2] = static_cast<uchar>(blueOf(c));
        }
    }
    return image;
}

SurfaceView::SurfaceView(const Bitmap* bitmap, int inset, QWidget* parent)
    : QWidget(parent), bitmap_(bitmap), inset_(inset) {
    // Qt may skip clearing the background because paintEvent fills every pixel black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceView::setShownColours(Colour (*map)(Colour)) {
    shownColours_ = map;
    shown_.reset();
    update();
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (inset_ > 0) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!bitmap_ || bitmap_->width() <= 0) return;
    // A cleared shown_, as setShownColours leaves it, never equals a version, so the image is
    // rebuilt.
    if (shown_ != bitmap_->version()) {
        cache_ = toImage(*bitmap_, shownColours_);
        shown_ = bitmap_->version();
    }
    // The surface keeps its logical size; a scaled window shows it scaled once, here.
    const double scale = LogicalLayout::scaleOf(this);
    // Smoothing is used only when shrinking, so enlarged pixels stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    painter.scale(scale, scale);
    painter.drawImage(inset_, inset_, cache_);
}

void SurfaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

} // namespace quenmoor
