#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quenmoor {

// The colour of the frame round the control that has the keyboard: the warm yellow of the splash's
// waveform, edged in black so that it stands out on the black windows and on the grey panels alike.
inline const QColor kFocusFrameColour(255, 208, 64);

// Draws a frame round whichever control of the window has the keyboard (a button, a list, a scroll
// bar, a thumbnail, the large view), the same for every kind of control and every style. It lies
// over the window's controls, takes no clicks and follows the control as the window scales.
class FocusFrame : public QWidget {
    Q_OBJECT
  public:
    // Gives the window its frame; the frame belongs to the window.
    static FocusFrame* install(QWidget* window);

    // The control framed now; null when the frame is hidden.
    QWidget* framed() const { return framed_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit FocusFrame(QWidget* window);
    void follow(QWidget* focused);
    void place();
    int thickness() const;

    QWidget* window_;
    QPointer<QWidget> framed_;
};

} // namespace quenmoor
