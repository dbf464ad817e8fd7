#pragma once

#include "quenmoor/platform/bitmap.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quenmoor {

// The picture of a drawing surface as a Qt image (24-bit RGB).
QImage toImage(const Bitmap& bitmap);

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

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    const Bitmap* bitmap_;
    int inset_;
    QImage cache_;
    std::optional<BitmapVersion> shown_; // the version cache_ holds
};

} // namespace quenmoor
