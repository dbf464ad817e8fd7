#pragma once

#include "quenmoor/viewer/data_page/data_page.h"
#include "quenmoor/viewer/ui/painting_surface.h"

#include <QObject>

class QLabel;

namespace quenmoor {

// The data page's polar and chart views inside its panel: the octave and phase maps, the octave
// chart, the fundamental line and the grey band under it that covers the strip's frequency scale.
// The phase strip belongs to the strip; the view shows and hides it.
class SpectrumChartsView : public QObject {
  public:
    // Works on the page's view state; the page outlives the view.
    SpectrumChartsView(QWidget* panel, DataPageState& page, QWidget* phaseLinear);

    // The view buttons' handler: 0 linear, 1 polar, 2 chart.
    void spectraTypeClicked(int index);
    // Shows and hides the surfaces as the page's view state says (after opening or loading) and
    // names the octave map's black keys as it says.
    void syncVisibility();

    PaintingSurface* octaveMap() const { return octaveMap_; }
    PaintingSurface* phaseMap() const { return phaseMap_; }
    PaintingSurface* octaveChart() const { return octaveChart_; }
    QLabel* fundamental() const { return fundamental_; }
    QWidget* blankScale() const { return blankScale_; }

  private:
    DataPageState& page_;
    bool flatsShown_ = false;
    QWidget* phaseLinear_;
    QWidget* blankScale_;
    PaintingSurface* octaveMap_;
    PaintingSurface* phaseMap_;
    PaintingSurface* octaveChart_;
    QLabel* fundamental_;
};

} // namespace quenmoor
