/*
 * Paints chart draw lists (lines, circles, rectangles and texts) with QPainter, and shows them on
 * a PaintingSurface widget framed by a sunken two-pixel border. The surface keeps image_, the
 * chart pixels with every drawn list burnt in; background_, the same pixels as they were at the
 * last clear or setDrawing; and drawn_, the lists painted since then. When the screen maps one
 * logical pixel to one pixel and high contrast is off, image_ is shown as is. Otherwise
 * background_ is shown and drawn_ is painted again at screen resolution. The overlay is painted on
 * every frame and never burnt into image_.
 */
#include "quenmoor/viewer/ui/painting_surface.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/surface_view.h"

#include <QPainter>

#include <utility>

namespace quenmoor {

namespace {

// Width of the sunken frame, which paintSunkenBorder draws as two one-pixel rings.
constexpr int kBorder = 2;

QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace

// Both draw() and paintEvent set this font, so text burnt into the image and text painted again on
// screen are laid out with the same metrics.
QFont chartFont() {
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

void paintChartLines(QPainter& painter, const std::vector<ChartLine>& lines) {
    // This stays off for the rest of the painter's use, so the circles and rectangles in
    // paintChartDrawList are also drawn without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black, 1);
    // A square cap keeps the end point, as the lines are drawn including both ends.
    pen.setCapStyle(Qt::SquareCap);
    for (const ChartLine& line : lines) {
        pen.setColor(toQColor(line.colour));
        painter.setPen(pen);
        painter.drawLine(line.x0, line.y0, line.x1, line.y1);
    }
}

void paintChartTexts(QPainter& painter, const std::vector<ChartText>& texts, TextColourFn textColour) {
    const QFontMetricsF metrics(painter.font());
    // With no textColour function, each text keeps its own colour.
    const auto shown = [textColour](Colour c) { return toQColor(textColour ? textColour(c) : c); };
    for (const ChartText& text : texts) {
        const QString whole = QString::fromStdString(text.text);
        // The width of the whole string decides the left edge, and text.y is the top of the text,
        // so the ascent is added to reach the baseline.
        double x = textLeftEdge(text, metrics.horizontalAdvance(whole));
        const double baseline = text.y + metrics.ascent();
        if (!text.fading) {
            painter.setPen(shown(text.colour));
            painter.drawText(QPointF(x, baseline), whole);
            continue;
        }
        // Fading text is drawn one character at a time, each in fadingGrey(i) and each placed
        // after the advance of the one before.
        for (int i = 0; i < whole.size(); ++i) {
            const QString character = whole.mid(i, 1);
            painter.setPen(shown(fadingGrey(i)));
            painter.drawText(QPointF(x, baseline), character);
            x += metrics.horizontalAdvance(character);
        }
    }
}

void paintSunkenBorder(QPainter& painter, QSize size) {
    const int w = size.width(), h = size.height();
    // The top and left strips are the outer ring in grey 128 and the inner ring in grey 64. The
    // bottom and right strips come last, in white and grey 192, so they take the corners they
    // share with the top and left.
    painter.fillRect(0, 0, w, 1, QColor(128, 128, 128));
    painter.fillRect(0, 0, 1, h, QColor(128, 128, 128));
    painter.fillRect(1, 1, w - 2, 1, QColor(64, 64, 64));
    painter.fillRect(1, 1, 1, h - 2, QColor(64, 64, 64));
    painter.fillRect(0, h - 1, w, 1, Qt::white);
    painter.fillRect(w - 1, 0, 1, h, Qt::white);
    painter.fillRect(1, h - 2, w - 2, 1, QColor(192, 192, 192));
    painter.fillRect(w - 2, 1, 1, h - 2, QColor(192, 192, 192));
}

void paintChartDrawList(QPainter& painter, const ChartDrawList& list, TextColourFn textColour) {
    paintChartLines(painter, list.lines);
    // With no brush, circles and rectangles come out as outlines only.
    painter.setBrush(Qt::NoBrush);
    for (const ChartCircle& circle : list.circles) {
        painter.setPen(QPen(toQColor(circle.colour), 1));
        painter.drawEllipse(QPointF(circle.cx, circle.cy), circle.radius, circle.radius);
    }
    for (const ChartRect& rect : list.rects) {
        painter.setPen(QPen(toQColor(rect.colour), 1));
        // With a one-pixel pen and no antialiasing, this outline covers x0 to x1 inclusive. Texts
        // are painted after the shapes so they lie on top.
        painter.drawRect(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    }
    paintChartTexts(painter, list.texts, textColour);
}

PaintingSurface::PaintingSurface(int drawingWidth, int drawingHeight, QWidget* parent)
    : QWidget(parent), image_(drawingWidth, drawingHeight, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The widget is the drawing plus the border on each side, so a 394 × 394 drawing gives a 398 ×
    // 398 widget.
    resize(drawingWidth + 2 * kBorder, drawingHeight + 2 * kBorder);
    clear();
}

void PaintingSurface::clear() {
    image_.fill(Qt::black);
    // From now on background_ holds only black, so draw() can add lists on top of it.
    background_ = image_;
    drawn_.clear();
    update();
}

void PaintingSurface::draw(const ChartDrawList& list) {
    QPainter painter(&image_);
    painter.setFont(chartFont());
    paintChartDrawList(painter, list);
    // The list is kept so paintEvent can paint it again over background_.
    drawn_.push_back(list);
    update();
}

void PaintingSurface::setDrawing(const Bitmap& picture) {
    // Painting text later is fastest on the raster engine's own 32-bit format.
    image_ = toImage(picture).convertToFormat(QImage::Format_RGB32);
    background_ = image_;
    drawn_.clear();
    update();
}

void PaintingSurface::setOverlay(ChartDrawList overlay) {
    overlay_ = std::move(overlay);
    update();
}

void PaintingSurface::setHighContrast(bool on) {
    if (on == highContrast_) return;
    highContrast_ = on;
    update();
}

// Gives the unscaled chart with its overlay, in normal colours whether or not high contrast is on.
QImage PaintingSurface::picture() const {
    QImage shown = image_.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&shown);
    painter.setFont(chartFont());
    paintChartDrawList(painter, overlay_);
    return shown;
}

void PaintingSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    paintSunkenBorder(painter, size());
    // The chart keeps its logical size; a scaled window or screen draws it scaled once. There the lines
    // and texts drawn on the chart are painted again, so that the text is as sharp as the screen
    // allows; at one screen pixel to the logical pixel the drawing is already what shows, unless
    // high contrast paints its texts in other colours.
    const double scale = LogicalLayout::scaleOf(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    painter.scale(scale, scale);
    // The device transform includes the device pixel ratio, so a 1.0 scale on a ratio-2 screen
    // still has m11 equal to 2 and repaints the lists.
    const QTransform toScreen = painter.deviceTransform();
    const bool asDrawn = toScreen.m11() == 1.0 && toScreen.m22() == 1.0 && !highContrast_;
    painter.drawImage(kBorder, kBorder, asDrawn ? image_ : background_);
    painter.translate(kBorder, kBorder);
    // The clip is set after the translate, so repainted lines stop at the chart's edge and do not
    // cross the border.
    painter.setClipRect(image_.rect());
    painter.setFont(chartFont());
    if (!asDrawn)
        for (const ChartDrawList& list : drawn_)
            paintChartDrawList(painter, list, highContrast_ ? readableOnBlack : nullptr);
    paintChartDrawList(painter, overlay_);
}

} // namespace quenmoor
