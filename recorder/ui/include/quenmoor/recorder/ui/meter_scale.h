#pragma once

#include <QWidget>

namespace quenmoor {

// The decibel scale under the recorder's level meter: a tick and a label at each mark, placed along
// the widget's width as the meter fills it.
class MeterScale : public QWidget {
    Q_OBJECT
  public:
    explicit MeterScale(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quenmoor
