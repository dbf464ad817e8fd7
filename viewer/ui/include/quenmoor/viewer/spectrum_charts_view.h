#pragma once

#include "quenmoor/viewer/chart_surface.h"
#include "quenmoor/viewer/data_page/data_page.h"

#include <QObject>

#include <array>

class QLabel;
class QPushButton;

namespace quenmoor {

// The data page's polar and chart views inside its panel: the view buttons "linear", "polar" and
// "chart", the octave and phase maps, the octave chart and the fundamental line. The phase strip
// and the grey band under the fundamental line belong to the strip; the view shows, hides and
// sizes them.
class SpectrumChartsView : public QObject {
  public:
    // Works on the page's view state; the page outlives the view.
    SpectrumChartsView(QWidget* panel, DataPageState& page, QWidget* phaseLinear, QWidget* blankScale);

    // The view buttons' handler: 0 linear, 1 polar, 2 chart.
    void spectraTypeClicked(int index);
    // Shows and hides the surfaces as the page's view state says (after opening or loading).
    void syncVisibility();
    // The octave map's five black keys as flats or as sharps.
    void setOctaveMapFlats(bool flats);

    ChartSurface* octaveMap() const { return octaveMap_; }
    ChartSurface* phaseMap() const { return phaseMap_; }
    ChartSurface* octaveChart() const { return octaveChart_; }
    QLabel* fundamental() const { return fundamental_; }
    QPushButton* typeButton(int index) const { return typeButtons_[index]; }

  private:
    DataPageState& page_;
    QWidget* phaseLinear_;
    QWidget* blankScale_;
    ChartSurface* octaveMap_;
    ChartSurface* phaseMap_;
    ChartSurface* octaveChart_;
    QLabel* fundamental_;
    std::array<QPushButton*, 3> typeButtons_{};
};

} // namespace quenmoor
