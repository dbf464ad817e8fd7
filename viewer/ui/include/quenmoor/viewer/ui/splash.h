#pragma once

#include <QDialog>
#include <QImage>

namespace quenmoor {

// The splash picture: 320 × 240, drawn in code at the given device pixel ratio, so that a screen
// of more device pixels than logical ones shows it sharp.
QImage makeSplashPicture(double pixelRatio = 1.0);

// The splash window shown at start-up: the picture under a caption carrying the version text,
// centred on the screen; a click anywhere on it or any key closes it, as its picture and tool tip
// say.
class Splash : public QDialog {
    Q_OBJECT
  public:
    explicit Splash(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void dismiss();

    QImage picture_;
};

} // namespace quenmoor
