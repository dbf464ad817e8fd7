#include "quenmoor/viewer/ui/spectrum_charts_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPalette>

namespace quenmoor {

namespace {

// The grey band's place under the strip; the chart view grows it to cover the frequency scale.
constexpr QRect kBlankScale(80, 522, 641, 1);

} // namespace

SpectrumChartsView::SpectrumChartsView(QWidget* panel, DataPageState& page, QWidget* phaseLinear)
    : QObject(panel), page_(page), phaseLinear_(phaseLinear) {
    blankScale_ = new QWidget(panel);
    blankScale_->setObjectName(QStringLiteral("BlankScale"));
    blankScale_->setGeometry(kBlankScale.x(), kBlankScale.y(), kBlankScale.width(), 1);
    blankScale_->setAutoFillBackground(true);
    QPalette grey = blankScale_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    blankScale_->setPalette(grey);

    octaveMap_ = new PaintingSurface(394, 394, panel);
    octaveMap_->move(2, 2);
    octaveMap_->setOverlay(octaveMapDecorations(false));
    phaseMap_ = new PaintingSurface(394, 394, panel);
    phaseMap_->move(400, 2);
    phaseMap_->setOverlay(phaseMapDecorations());
    octaveChart_ = new PaintingSurface(792, 516, panel);
    octaveChart_->move(2, 2);

    fundamental_ = new QLabel(panel);
    fundamental_->setObjectName(QStringLiteral("Fundamental"));
    fundamental_->setGeometry(80, 524, 641, 17);
    fundamental_->setAlignment(Qt::AlignCenter);
    fundamental_->setAttribute(Qt::WA_TranslucentBackground);

    syncVisibility();
}

void SpectrumChartsView::spectraTypeClicked(int index) {
    const auto view = static_cast<SpectraView>(index);
    bool cleared = false;
    const auto yield = [this, view, &cleared] {
        // The surface being drawn anew shows empty while events run. Cleared once: a second clear
        // would only paint the same empty surface again, a frame the X server must take in turn.
        if (!cleared && view == SpectraView::Polar && page_.views.polar.octaveLines.empty()) {
            octaveMap_->clear();
            phaseMap_->clear();
            phaseMap_->setOverlay(phaseMapDecorations());
            cleared = true;
        }
        if (!cleared && view == SpectraView::Chart && page_.views.chart.drawing.texts.empty()) {
            octaveChart_->clear();
            cleared = true;
        }
        syncVisibility();
        QCoreApplication::processEvents();
    };
    SpectraTypeClicked(page_, view, yield);
    const SpectraViewState& state = page_.views;

    if (view == SpectraView::Polar) {
        // The last yield already ran, so the new lines go on the cleared maps now.
        octaveMap_->setDrawing(paintMapLines(state.polar.octaveLines));
        phaseMap_->setDrawing(paintMapLines(state.polar.phaseLines));
        ChartDrawList overlay = phaseMapDecorations();
        for (ChartText& text : quadDataTexts(state.polar.quadCaptions))
            overlay.texts.push_back(std::move(text));
        phaseMap_->setOverlay(std::move(overlay));
    } else if (view == SpectraView::Chart) {
        octaveChart_->clear();
        octaveChart_->draw(state.chart.drawing);
    }
    syncVisibility();
}

void SpectrumChartsView::syncVisibility() {
    const SpectraViewState& state = page_.views;
    if (state.octaveMapFlats != flatsShown_) {
        flatsShown_ = state.octaveMapFlats;
        octaveMap_->setOverlay(octaveMapDecorations(flatsShown_));
    }
    octaveMap_->setVisible(state.octaveMapVisible);
    phaseMap_->setVisible(state.phaseMapVisible);
    if (phaseLinear_) phaseLinear_->setVisible(state.phaseLinearVisible);
    octaveChart_->setVisible(state.octaveChartVisible);
    // Placed whole in the panel's own 800 × 557 coordinates: a scaled window gives the band its
    // scaled size, whereas a resize from its scaled width would move it off the page.
    blankScale_->setGeometry(kBlankScale.x(), kBlankScale.y(), kBlankScale.width(), state.blankScaleHeight);
    blankScale_->raise();
    fundamental_->setText(QString::fromStdString(state.fundamentalCaption));
    fundamental_->setVisible(state.fundamentalVisible);
    fundamental_->raise();
}

} // namespace quenmoor
