#pragma once

#include "quenmoor/platform/bitmap.h"
#include "quenmoor/viewer/viewer_state.h"

#include <QImage>
#include <QWidget>

#include "quenmoor/viewer/ui/viewer_settings.h"

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QImage;
class QMenu;
class QPushButton;
class QScrollBar;

namespace quenmoor {

class PaintingSurface;

class SpectrumChartsView;

// The charts' menu item "High contrast" (Ctrl+Shift+H), checked when on; choosing it calls chosen with
// the new state.
QAction* addHighContrastAction(QMenu* menu, bool on, std::function<void(bool)> chosen);

// One strip surface of the data page: a black drawing area inside a 2-pixel sunken border. It shows
// a copy of its bitmap taken at the last sync and reports pointer moves in drawing-area pixels.
class StripSurfaceView : public QWidget {
    Q_OBJECT
  public:
    explicit StripSurfaceView(QWidget* parent);
    void showBitmap(const Bitmap& bitmap);

  signals:
    void pointerMoved(int x);
    void clicked();
    void doubleClicked(int x);
    void left();
    void menuRequested(const QPoint& globalPos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // A place on the widget as a pixel of the drawing area, in the strip's logical pixels.
    int logicalX(QPointF position) const;

    QImage image_;
};

// The data page, the panel DataMaps over the matrix area: the magnitude, real, imaginary and phase
// strips with their readouts, the frequency scale, the view, zoom, "data" and "close" buttons and
// the scroll bar, with the polar and chart views over the strips. Its slots call the page's procedures on the
// viewer state and sync the panel; what reaches beyond the panel (the large view, the curtain, the summary
// chart view) goes out as signals.
class DataPagePanel : public QWidget {
    Q_OBJECT
  public:
    // The hooks are the window's; their messages name a table that cannot be written.
    DataPagePanel(ViewerState& state, const ViewerHooks& hooks, QWidget* window);

    // Copies the strip, labels, zoom caption, scroll bar and the visibility of the panel and its strips.
    void sync();

    StripSurfaceView* surface(StripSurface which) const { return surfaces_[static_cast<int>(which)]; }
    QPushButton* zoomButton() const { return zoomButton_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    QLabel* frequencyLabel(int index) const { return frequencyLabels_[index]; }
    // "Hz", the frequency scale's unit.
    QLabel* frequencyUnit() const { return frequencyUnit_; }
    // The name of a strip in its top right corner: "magnitude", "real", "imaginary" or "phase".
    QLabel* stripName(StripSurface which) const { return names_[static_cast<int>(which)]; }
    // The polar and chart views, which draw over the strips.
    QPushButton* viewButton(int index) const { return viewButtons_[index]; }
    SpectrumChartsView& charts() const { return *charts_; }
    // The note, Hz and per cent of the bin under the pointer, beside the strips' tool tips.
    QLabel* pointerNote() const { return pointerNote_; }
    // "Sung pitch: …", in the bottom bar under the catalogue while the page is up.
    QLabel* sungPitch() const { return sungPitch_; }
    // The harmonic series window at the sung pitch as its root: the strips' menu item and Ctrl+H.
    void showSungPitchSeries();

    // The strips' context menu: "Export spectrum as CSV…", "Save strip picture as PNG…",
    // "Reference pitch…" and "Harmonic series of the sung pitch"; built for the strip, so tests can
    // trigger its actions.
    QMenu* stripMenu(StripSurface which);
    // The context menu of the polar maps and of the octave chart: "Save picture as PNG…" (the
    // surface right-clicked) and "Export octave chart as CSV…", and on the octave chart "High contrast".
    QMenu* chartMenu(PaintingSurface* chart);
    // Asks for a file to save into; the save dialog of the settings file's folders, tests replace it.
    AskSaveFileFn askSaveFile;
    // Asks for the reference pitch of A4; nothing when cancelled. Tests replace it.
    std::function<std::optional<double>(double current)> askReferencePitch;

    // Opens the harmonic series window modally; tests replace it.
    // sungPitchHz is set when the root is the sung pitch.
    std::function<void(int rootBin, std::optional<double> sungPitchHz)> showHarmonicSeries;

  signals:
    void dataClicked();
    void closeClicked();
    // "High contrast" chosen in the octave chart's menu: on or off.
    void highContrastChosen(bool on);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void pointerMoved(StripSurface which, int x);
    void magnitudeDoubleClicked(int x);
    void pointerLeft();
    void exportSpectrum();
    void saveStripPicture(StripSurface which);
    void chooseReferencePitch();
    void saveChartPicture(PaintingSurface* chart);
    void exportOctaveChart();
    // Writes a file the user chose, whole or not at all; a failure is told in a message.
    // The loaded voicing's name followed by the rest, the name a save dialog suggests.
    QString voicingFileName(const QString& rest) const;
    void saveText(const QString& file, const std::string& text);
    void savePicture(const QImage& picture, const QString& file);
    void syncPointerNote(StripSurface which);

    ViewerState& state_;
    const ViewerHooks& hooks_;
    std::array<StripSurfaceView*, 4> surfaces_{};
    std::array<QLabel*, kFrequencyLabels> frequencyLabels_{};
    QLabel* frequencyUnit_ = nullptr;
    std::array<QLabel*, 4> names_{};
    std::array<QPushButton*, 3> viewButtons_{};
    SpectrumChartsView* charts_ = nullptr;
    QPushButton* zoomButton_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QPushButton* data_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* pointerNote_ = nullptr;
    QLabel* sungPitch_ = nullptr;
};

} // namespace quenmoor
