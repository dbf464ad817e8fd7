#pragma once

#include "quenmoor/viewer/data_page/chart_draw_list.h"

#include <QImage>
#include <QWidget>

class QPainter;

namespace quenmoor {

// The charts' text face: the default 8-point sans-serif.
QFont chartFont();

// What a text's colour becomes on screen: the colour itself, or a colour lifted to read on black.
using TextColourFn = Colour (*)(Colour);

// Paints a draw list in its order (lines, circles, rectangles, texts), without antialiasing, in the
// painter's font; texts stand with their tops at their y, in their colours passed through textColour
// when one is given.
void paintChartDrawList(QPainter& painter, const ChartDrawList& list, TextColourFn textColour = nullptr);
void paintChartLines(QPainter& painter, const std::vector<ChartLine>& lines);
void paintChartTexts(QPainter& painter, const std::vector<ChartText>& texts,
                     TextColourFn textColour = nullptr);
// A 2-pixel sunken border round a surface of the given size: dark above and to the left, light below
// and to the right. Filled rectangles meet without gaps or overlaps at every device pixel ratio,
// where 1-pixel lines do not.
void paintSunkenBorder(QPainter& painter, QSize size);

// A black painting surface with a 2-pixel sunken border around its drawing area; it keeps what was
// painted on its image until it is cleared. Fixed decorations (the surface's circle, lines and
// labels) lie over the drawing as an overlay, so changing a label never repaints the drawing.
class PaintingSurface : public QWidget {
  public:
    // The widget is the drawing area plus the border, 4 px larger each way.
    PaintingSurface(int drawingWidth, int drawingHeight, QWidget* parent);

    void clear();
    // Paints the list on the drawing in the chart font.
    void draw(const ChartDrawList& list);
    // Shows a picture of the drawing area as the drawing.
    void setDrawing(const Bitmap& picture);
    void setOverlay(ChartDrawList overlay);
    const ChartDrawList& overlay() const { return overlay_; }
    // High contrast: the texts drawn on the surface show on screen in colours lifted to read on
    // black (readableOnBlack); image() and picture(), and so every saved picture, keep their own.
    void setHighContrast(bool on);
    bool highContrast() const { return highContrast_; }

    // The drawing area as painted so far, without the overlay.
    const QImage& image() const { return image_; }
    // The drawing area as it is shown, the overlay on the drawing, at its logical size.
    QImage picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The drawing at its logical size, and the picture it started from with the lists drawn on it since.
    QImage image_;
    QImage background_;
    std::vector<ChartDrawList> drawn_;
    ChartDrawList overlay_;
    bool highContrast_ = false;
};

} // namespace quenmoor
