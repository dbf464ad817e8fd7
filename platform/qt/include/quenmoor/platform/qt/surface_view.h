#pragma once

#include "quenmoor/platform/bitmap.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quenmoor {

// The picture of a drawing surface as a Qt image (24-bit RGB), each colour taken through
// shownColours when one is given.
QImage toImage(const Bitmap& bitmap, Colour (*shownColours)(Colour) = nullptr);

// Shows a drawing surface that lives elsewhere (in the processing state). The surface is converted
// only when its version differs from the one last shown, so a repaint costs a copy of the cached
// image and what is shown is always what the stages last drew. An inset leaves room for a thin
// frame around the picture.
class SurfaceView : public QWidget {
    Q_OBJECT
  public:
    SurfaceView(const Bitmap* bitmap, int inset, QWidget* parent = nullptr);
    void setBitmap(const Bitmap* bitmap) {
        bitmap_ = bitmap;
        shown_.reset();
    }
    // A change of colour for the screen alone, such as a high-contrast one: the view paints each
    // pixel's colour through the map, while the surface keeps its own. Null shows them unchanged.
    void setShownColours(Colour (*map)(Colour));

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    const Bitmap* bitmap_;
    int inset_;
    Colour (*shownColours_)(Colour) = nullptr;
    QImage cache_;
    std::optional<BitmapVersion> shown_; // the version cache_ holds
};

} // namespace quenmoor
