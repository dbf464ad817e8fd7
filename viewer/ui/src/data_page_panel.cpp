/*
 * Builds the data page and keeps it in step with the shared ViewerState. Four StripSurfaceView
 * strips (imaginary, real, magnitude, phase) show bitmaps held in state_.dataPage.page. Beside
 * them sit strip names, a pointer readout, a frequency scale, view, zoom, data and close buttons,
 * a scroll bar and the SpectrumChartsView. Each widget event first calls a free handler such as
 * SpectraZoomClicked, SpectraScrolled or PointerMoved, which changes the state; sync() then copies
 * the state back into the widgets, so sync must follow every such change. Saving and exporting go
 * through the replaceable askSaveFile hook, and errors go to hooks_.message.
 */
#include "quenmoor/viewer/ui/data_page_panel.h"

#include "quenmoor/analysis/note_names.h"
#include "quenmoor/platform/qt/file_saving.h"
#include "quenmoor/platform/qt/logical_layout.h"
#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/qt/surface_view.h"
#include "quenmoor/platform/qt/window_helpers.h"
#include "quenmoor/viewer/data_page/csv_export.h"
#include "quenmoor/viewer/data_page_opening.h"
#include "quenmoor/viewer/ui/harmonic_series_window.h"
#include "quenmoor/viewer/ui/painting_surface.h"
#include "quenmoor/viewer/ui/spectrum_charts_view.h"
#include "quenmoor/viewer/ui/viewer_settings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>

#include <cmath>

namespace quenmoor {

namespace {

// StripSurfaceView paints a sunken border this wide, clips the image to the area inside it and
// draws the image offset by it. logicalX subtracts it, so x 0 is the image's first column.
constexpr int kBorder = 2; // the sunken border around each drawing area
const QColor kPanelGrey(192, 192, 192);
// The strips' names, right-aligned to the drawing areas' right edge less 4 pixels, and the
// pointer's readout beside them: wide enough for "C#10 −50 ¢ · 15624.0 Hz · −100.0%".
constexpr int kNameWidth = 56;
// The strips sit at x 2 and are 796 wide, so this is 2 + 796 - 2 - 4 - 56 = 736, and each name
// spans 736 to 792.
constexpr int kNameLeft = 2 + 796 - kBorder - 4 - kNameWidth;
// The readout is placed at 736 - 4 - 190 = 542, so it ends 4 pixels left of the name it sits
// beside.
constexpr int kPointerNoteWidth = 190;
const QColor kNameGrey(160, 160, 160);

// Makes a 36 by 17 button with a Latin-1 caption at a fixed position. It carries an object name
// and the small window font.
QPushButton* smallButton(const char* caption, const QString& name, int x, int y, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    button->setGeometry(x, y, 36, 17);
    button->setFont(windowFont(6.75));
    // Tab reaches it; a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The action is owned by the menu and starts checked as `on`. Its toggled signal passes the new
// state to `chosen`, and because the menu is the connection's context, the connection ends when
// the menu is deleted. Nothing here applies the choice; the caller decides what it does.
QAction* addHighContrastAction(QMenu* menu, bool on, std::function<void(bool)> chosen) {
    QAction* action = menu->addAction(QStringLiteral("High contrast"));
    action->setObjectName(QStringLiteral("HighContrast"));
    action->setCheckable(true);
    action->setChecked(on);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    action->setToolTip(
        QStringLiteral("Dim values and dark phases on screen in lighter colours of the same hue; "
                       "saved pictures keep the chart's own colours"));
    QObject::connect(action, &QAction::toggled, menu, std::move(chosen));
    return action;
}

// The paint event fills the whole rectangle, so Qt need not clear it first. Mouse tracking makes
// moves without a pressed button reach mouseMoveEvent, which is what drives the pointer readout.
StripSurfaceView::StripSurfaceView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

// The bitmap is converted into image_, which is kept until the next call. update() only schedules
// the repaint.
void StripSurfaceView::showBitmap(const Bitmap& bitmap) {
    image_ = toImage(bitmap);
    update();
}

// Paints in a fixed order: black fill, the border in widget pixels, then a clip to the interior so
// that the scaled image cannot cover the border.
void StripSurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    paintSunkenBorder(painter, size());
    painter.setClipRect(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
    // The strip keeps its logical size; a scaled window draws it scaled once, here.
    const double scale = LogicalLayout::scaleOf(this);
    // Smoothing is only worth its cost when the picture is shrunk.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    painter.scale(scale, scale);
    painter.drawImage(kBorder, kBorder, image_);
}

// Falls back to widget pixels when no LogicalLayout is found. floor rather than truncation keeps
// positions just left of the image negative: logical 12.7 gives 12 - 2 = 10, and 1.5 gives -1.
// Callers therefore receive negative x on the border.
int StripSurfaceView::logicalX(QPointF position) const {
    // The readout works in the strip's logical pixels, whatever the window's scale.
    const LogicalLayout* layout = LogicalLayout::of(this);
    const double x = layout ? layout->widgetToLogical(this, position).x() : position.x();
    return static_cast<int>(std::floor(x)) - kBorder;
}

// The position is reported on every move, and the base class still sees the event.
void StripSurfaceView::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(logicalX(event->position()));
    QWidget::mouseMoveEvent(event);
}

// Only the left button reports a click. Other buttons are neither reported nor passed to the base
// class.
void StripSurfaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

// In Qt the first press of a double click arrives through mousePressEvent, so clicked comes before
// doubleClicked. Because this override does not call the base class, the second press does not
// emit clicked again.
void StripSurfaceView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked(logicalX(event->position()));
}

// Lets the panel clear and hide the pointer readout once the pointer is off every strip.
void StripSurfaceView::leaveEvent(QEvent* event) {
    emit left();
    QWidget::leaveEvent(event);
}

// Only the global position is passed on; the panel builds the menu for this strip.
void StripSurfaceView::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(event->globalPos());
}

// Lays out every child at fixed logical positions and wires each one to a state handler followed
// by sync(). It ends hidden; sync decides whether the page shows.
DataPagePanel::DataPagePanel(ViewerState& state, const ViewerHooks& hooks, QWidget* window)
    : QWidget(window), state_(state), hooks_(hooks) {
    setObjectName(QStringLiteral("DataMaps"));
    // 800 wide until sync sets the width to mapsWidth.
    setGeometry(0, 0, 800, kBlankerEmpty);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kPanelGrey);
    // Dark text on the grey, whatever the window around it uses.
    grey.setColor(QPalette::WindowText, Qt::black);
    setPalette(grey);

    // One row per strip: its enum value, its object name, its tool tip and its vertical place.
    // Every strip uses x 2 and width 796.
    struct Surface {
        StripSurface which;
        const char* name;
        const char* tip;
        int y, height;
    };
    // The imaginary strip on top, then the real strip, the magnitude strip and the phase strip
    // (hidden unless the polar maps are up) over the magnitude strip's lower half.
    const Surface surfaces[] = {
        {StripSurface::Imaginary, "SpectraMapI", "imag", 2, 131},
        {StripSurface::Real, "SpectraMapR", "real", 133, 131},
        {StripSurface::Magnitude, "SpectraMap", "cplx", 264, 258},
        {StripSurface::Phase, "PhaseLinear", "phase", 400, 122},
    };
    // surfaces_ is indexed by the enum's value. Each lambda captures its own `which`, so a strip
    // reports moves and menus as itself.
    for (const Surface& s : surfaces) {
        auto* view = new StripSurfaceView(this);
        view->setObjectName(QString::fromLatin1(s.name));
        view->setGeometry(2, s.y, 796, s.height);
        view->setToolTip(QString::fromLatin1(s.tip));
        surfaces_[static_cast<int>(s.which)] = view;
        connect(view, &StripSurfaceView::pointerMoved, this,
                [this, which = s.which](int x) { pointerMoved(which, x); });
        connect(view, &StripSurfaceView::left, this, &DataPagePanel::pointerLeft);
        // A fresh menu is built on every request. exec blocks until the menu closes, and
        // deleteLater frees it afterwards.
        connect(view, &StripSurfaceView::menuRequested, this, [this, which = s.which](const QPoint& at) {
            QMenu* menu = stripMenu(which);
            menu->exec(at);
            menu->deleteLater();
        });
    }
    // Each strip's name in its top right corner, over the high frequencies a voice seldom reaches
    // the top with; under the polar maps and the chart, which are made later.
    const char* names[] = {"magnitude", "real", "imaginary", "phase"};
    // names is indexed by the enum's value, so its order must follow StripSurface as the bitmap
    // table in saveStripPicture does. The magnitude strip at y 264 gets its name at 264 + 2 + 1 =
    // 267.
    for (const Surface& s : surfaces) {
        auto* name = new QLabel(QString::fromLatin1(names[static_cast<int>(s.which)]), this);
        name->setObjectName(QStringLiteral("%1Name").arg(QString::fromLatin1(s.name)));
        name->setGeometry(kNameLeft, s.y + kBorder + 1, kNameWidth, 12);
        name->setFont(windowFont(6.75));
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QPalette light = name->palette();
        light.setColor(QPalette::WindowText, kNameGrey);
        name->setPalette(light);
        // The strip under it keeps its readout and its clicks.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        names_[static_cast<int>(s.which)] = name;
    }
    // Starts hidden at y 0. syncPointerNote moves it next to the strip under the pointer once
    // there is text.
    pointerNote_ = new QLabel(this);
    pointerNote_->setObjectName(QStringLiteral("PointerNote"));
    pointerNote_->setFont(windowFont(8.25));
    pointerNote_->setAlignment(Qt::AlignCenter);
    pointerNote_->setStyleSheet(QStringLiteral("background: rgb(255, 255, 225); color: black;"));
    pointerNote_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pointerNote_->setGeometry(kNameLeft - 4 - kPointerNoteWidth, 0, kPointerNoteWidth, 15);
    pointerNote_->hide();
    // Read into the page state before any readout, CSV or harmonic window can use it.
    state_.dataPage.page.referencePitch = loadReferencePitch(state_.program.root, hooks_.message);
    // The page fills the window down to the bottom bar: the one free place is the bar's strip under
    // the catalogue, the height of the version text beside it.
    sungPitch_ = new QLabel(window);
    sungPitch_->setObjectName(QStringLiteral("SungPitch"));
    sungPitch_->setGeometry(6, 592, 561, 8);
    QFont small = windowFont(5.25);
    small.setPixelSize(8);
    sungPitch_->setFont(small);
    sungPitch_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette dark = sungPitch_->palette();
    dark.setColor(QPalette::WindowText, Qt::black); // on the bottom bar's face colour
    sungPitch_->setPalette(dark);
    sungPitch_->hide();
    // Works anywhere in the window, but only acts while the maps are visible.
    auto* seriesShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+H")), this);
    seriesShortcut->setContext(Qt::WindowShortcut);
    connect(seriesShortcut, &QShortcut::activated, this, [this] {
        if (state_.dataPage.mapsVisible) showSungPitchSeries();
    });
    StripSurfaceView* magnitude = surface(StripSurface::Magnitude);
    // A single click on the magnitude strip redraws it from the page state before the widgets are
    // refreshed.
    connect(magnitude, &StripSurfaceView::clicked, this, [this] {
        redrawStrip(state_.dataPage.page);
        sync();
    });
    connect(magnitude, &StripSurfaceView::doubleClicked, this, &DataPagePanel::magnitudeDoubleClicked);
    charts_ = new SpectrumChartsView(this, state_.dataPage.page, surface(StripSurface::Phase));
    // All three chart surfaces get the panel's chart menu in place of Qt's default one.
    for (PaintingSurface* chart : {charts_->octaveMap(), charts_->phaseMap(), charts_->octaveChart()}) {
        chart->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chart, &QWidget::customContextMenuRequested, this, [this, chart](const QPoint& at) {
            QMenu* menu = chartMenu(chart);
            menu->exec(chart->mapToGlobal(at));
            menu->deleteLater();
        });
    }

    // Label i spans 84 + 100i to 125 + 100i, centred on 104.5 + 100i, over the tick that
    // paintEvent draws at 104 + 100i. sync fills in their text.
    for (int i = 0; i < kFrequencyLabels; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("SpectraFreq(%1)").arg(i));
        label->setGeometry(84 + 100 * i, 525, 41, 12);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(windowFont(6.75));
        frequencyLabels_[i] = label;
    }
    // The scale's unit, after its first number.
    frequencyUnit_ = new QLabel(QStringLiteral("Hz"), this);
    frequencyUnit_->setObjectName(QStringLiteral("FrequencyUnit"));
    // At x 126, one pixel after the first label's right edge at 125.
    frequencyUnit_->setGeometry(126, 525, 20, 12);
    frequencyUnit_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frequencyUnit_->setFont(windowFont(6.75));

    // Button i passes its own index to spectraTypeClicked: 0 linear, 1 polar, 2 chart.
    const char* viewCaptions[] = {"linear", "polar", "chart"};
    const int viewX[] = {0, 37, 727};
    for (int i = 0; i < 3; ++i) {
        viewButtons_[i] =
            smallButton(viewCaptions[i], QStringLiteral("SpectraType(%1)").arg(i), viewX[i], 523, this);
        connect(viewButtons_[i], &QPushButton::clicked, this, [this, i] {
            charts_->spectraTypeClicked(i);
            sync();
        });
    }

    zoomButton_ = smallButton("zoom", QStringLiteral("SpectraZoom"), 0, 540, this);
    connect(zoomButton_, &QPushButton::clicked, this, [this] {
        SpectraZoomClicked(state_.dataPage.page);
        sync();
    });
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->setObjectName(QStringLiteral("SpectraScroll"));
    scrollBar_->setGeometry(37, 540, 726, 17);
    // The arrow, page and Home/End keys move it once Tab has reached it; Qt's scroll bars invert
    // their keys by default, and the right arrow must move towards the higher frequencies.
    scrollBar_->setInvertedControls(false);
    scrollBar_->setFocusPolicy(Qt::StrongFocus);
    // Square arrows at every window scale.
    ScaledStyle::apply(scrollBar_, 17);
    // sync blocks this bar's signals, so refreshing from the state does not loop back here.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        SpectraScrolled(state_.dataPage.page, value);
        sync();
    });
    data_ = smallButton("data", QStringLiteral("SpectraData"), 764, 523, this);
    connect(data_, &QPushButton::clicked, this, &DataPagePanel::dataClicked);
    close_ = smallButton("close", QStringLiteral("SpectraExit"), 764, 540, this);
    connect(close_, &QPushButton::clicked, this, &DataPagePanel::closeClicked);

    // These hooks are members, so they can be replaced. exportSpectrum and the other savers call
    // askSaveFile without checking it, so it must never be left empty. showHarmonicSeries is
    // checked before each call.
    askSaveFile = [this](const QString& kind, const QString& caption, const QString& name,
                         const QString& filter) {
        return quenmoor::askSaveFile(this, state_.program.root, kind, caption, name, filter);
    };
    // Returns nullopt when the dialog is cancelled, otherwise the value rounded to one decimal
    // within the two constants.
    askReferencePitch = [this](double current) -> std::optional<double> {
        QInputDialog dialog(this);
        dialog.setObjectName(QStringLiteral("ReferencePitchDialog"));
        dialog.setWindowTitle(QStringLiteral("Reference pitch"));
        dialog.setLabelText(QStringLiteral("A4 in Hz (415 to 466):"));
        dialog.setInputMode(QInputDialog::DoubleInput);
        dialog.setDoubleRange(kLowestReferencePitch, kHighestReferencePitch);
        dialog.setDoubleDecimals(1);
        dialog.setDoubleValue(current);
        // The spin box alone would make the dialog narrower than its title.
        fitTitle(&dialog);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.doubleValue();
    };
    // Opens the modal harmonic window for one root bin. With a voicing named v1, the CSV name is
    // "v1 harmonics of the sung pitch.csv" when a sung pitch is given, or else "v1 harmonics of
    // bin 37.csv" for bin 37.
    showHarmonicSeries = [this](int rootBin, std::optional<double> sungPitchHz) {
        HarmonicSeriesWindow window(harmonicsFile(state_.program.root), rootBin, state_.dataPage.page.spectra,
                                    state_.dataPage.page.referencePitch, this);
        window.askSaveFile = askSaveFile;
        window.message = [this](const std::string& text) { showMessage(hooks_.message, text); };
        window.csvName =
            voicingFileName(sungPitchHz ? QStringLiteral(" harmonics of the sung pitch.csv")
                                        : QStringLiteral(" harmonics of bin %1.csv").arg(rootBin));
        window.sungPitchHz = sungPitchHz;
        window.exec();
    };
    hide();
}

// Copies the page state into every widget; nothing else in this panel reads state back from them.
// It is cheap enough to call after each handler.
void DataPagePanel::sync() {
    const DataPageState& page = state_.dataPage.page;
    setGeometry(0, 0, state_.dataPage.mapsWidth, kBlankerEmpty);
    surface(StripSurface::Magnitude)->showBitmap(page.surfaces.magnitude);
    surface(StripSurface::Real)->showBitmap(page.surfaces.real);
    surface(StripSurface::Imaginary)->showBitmap(page.surfaces.imag);
    surface(StripSurface::Phase)->showBitmap(page.surfaces.phase);
    for (int i = 0; i < kFrequencyLabels; ++i)
        frequencyLabels_[i]->setText(QString::fromStdString(page.drawing.frequencyLabels[i]));

    zoomButton_->setText(QString::fromStdString(page.strip.zoomCaption));
    // Setting the bar from the state must not run its change handler again.
    const QSignalBlocker blocker(scrollBar_);
    const ScrollBarSettings& s = page.strip.scroll;
    scrollBar_->setRange(0, s.maximum);
    scrollBar_->setPageStep(s.largeChange);
    scrollBar_->setSingleStep(s.smallChange);
    scrollBar_->setValue(s.value);
    scrollBar_->setEnabled(s.enabled);
    // Run before the names loop, so each name follows its strip's new visibility; the phase
    // strip's name hides with it.
    charts_->syncVisibility();
    charts_->octaveChart()->setHighContrast(state_.dataPage.highContrast);
    // The loop covers all four strips, indices 0 to 3.
    for (int i = 0; i < 4; ++i) names_[i]->setVisible(surfaces_[i]->isVisibleTo(this));
    setVisible(state_.dataPage.mapsVisible);
    // Raised every time so the readout stays above the bottom bar's own widgets.
    sungPitch_->setText(QString::fromStdString(sungPitchReadoutOf(state_)));
    sungPitch_->setVisible(state_.dataPage.mapsVisible);
    sungPitch_->raise();
}

// PointerMoved builds the tool tip from the strip's table. setToolTip alone only affects the next
// tip, so a tip already on screen is replaced at once. The note readout is then stored in the
// state and placed.
void DataPagePanel::pointerMoved(StripSurface which, int x) {
    StripSurfaceView* view = surface(which);
    const QString tip = QString::fromStdString(PointerMoved(state_.dataPage.page.strip, which, x));
    view->setToolTip(tip);
    if (QToolTip::isVisible()) QToolTip::showText(QCursor::pos(), tip, view);
    state_.dataPage.pointerNote =
        pointerNoteReadout(state_.dataPage.page.strip.table, which, x, state_.dataPage.page.referencePitch);
    syncPointerNote(which);
}

// Clearing the state as well keeps a later syncPointerNote from showing a stale readout.
void DataPagePanel::pointerLeft() {
    state_.dataPage.pointerNote.clear();
    pointerNote_->hide();
}

// Empty text hides the readout and leaves its position alone.
void DataPagePanel::syncPointerNote(StripSurface which) {
    const QString text = QString::fromStdString(state_.dataPage.pointerNote);
    pointerNote_->setText(text);
    pointerNote_->setVisible(!text.isEmpty());
    if (text.isEmpty()) return;
    // In the strip's top right corner beside its name, clear of the tool tip that follows the pointer.
    const QWidget* strip = surface(which);
    // Uses the strip's logical geometry when a LogicalLayout scales the window, so the position
    // matches the logical coordinates used everywhere else. The magnitude strip at top 264 puts
    // the readout at x 542, y 268.
    const QRect logical =
        LogicalLayout::of(this) ? LogicalLayout::of(this)->logicalGeometry(strip) : strip->geometry();
    pointerNote_->setGeometry(kNameLeft - 4 - kPointerNoteWidth, logical.top() + 4, kPointerNoteWidth, 15);
    pointerNote_->raise();
}

// Returns a new menu owned by the panel; the caller runs and deletes it. The sung pitch entry is
// enabled only when the loaded voicing has a sung pitch.
QMenu* DataPagePanel::stripMenu(StripSurface which) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("StripMenu"));
    menu->addAction(QStringLiteral("Export spectrum as CSV\u2026"), this, &DataPagePanel::exportSpectrum);
    menu->addAction(QStringLiteral("Save strip picture as PNG\u2026"), this,
                    [this, which] { saveStripPicture(which); });
    menu->addAction(QStringLiteral("Reference pitch\u2026"), this, &DataPagePanel::chooseReferencePitch);
    QAction* series = menu->addAction(QStringLiteral("Harmonic series of the sung pitch"), this,
                                      &DataPagePanel::showSungPitchSeries);
    series->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    series->setEnabled(state_.loaded.sungPitch.has_value());
    return menu;
}

// The high contrast entry appears only for the octave chart. The choice is emitted rather than
// applied; sync applies state_.dataPage.highContrast to the chart.
QMenu* DataPagePanel::chartMenu(PaintingSurface* chart) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ChartMenu"));
    menu->addAction(QStringLiteral("Save picture as PNG\u2026"), this,
                    [this, chart] { saveChartPicture(chart); });
    menu->addAction(QStringLiteral("Export octave chart as CSV\u2026"), this,
                    &DataPagePanel::exportOctaveChart);
    if (chart == charts_->octaveChart()) {
        menu->addSeparator();
        addHighContrastAction(menu, state_.dataPage.highContrast,
                              [this](bool on) { emit highContrastChosen(on); });
    }
    return menu;
}

QString DataPagePanel::voicingFileName(const QString& rest) const {
    return QString::fromStdString(state_.loaded.voicingName) + rest;
}

// A failed save goes to the message hook; nothing is returned to the caller.
void DataPagePanel::saveText(const QString& file, const std::string& text) {
    QString error;
    if (!saveWholeFile(file, QByteArray::fromStdString(text), &error))
        showMessage(hooks_.message, error.toStdString());
}

// The extension is forced to png, whatever the user typed.
void DataPagePanel::savePicture(const QImage& picture, const QString& file) {
    QString error;
    if (!savePictureAs(picture, withExtension(file, QStringLiteral("png")), &error))
        showMessage(hooks_.message, error.toStdString());
}

// An empty file name means the dialog was cancelled, and nothing is written.
void DataPagePanel::exportSpectrum() {
    const QString file = askSaveFile(QStringLiteral("spectrum_csv"), QStringLiteral("Export spectrum as CSV"),
                                     voicingFileName(QStringLiteral(".csv")), kCsvFilter);
    if (!file.isEmpty())
        saveText(withExtension(file, QStringLiteral("csv")),
                 spectrumCsv(state_.dataPage.page.spectra, state_.dataPage.page.referencePitch));
}

// Saves the state's bitmap at its own logical size, not the scaled picture on screen. The table's
// order matches the enum, as names does.
void DataPagePanel::saveStripPicture(StripSurface which) {
    const StripSurfaces& surfaces = state_.dataPage.page.surfaces;
    const Bitmap* bitmaps[] = {&surfaces.magnitude, &surfaces.real, &surfaces.imag, &surfaces.phase};
    const QString file = askSaveFile(QStringLiteral("picture"), QStringLiteral("Save strip picture as PNG"),
                                     voicingFileName(QStringLiteral(".png")), kPngFilter);
    if (!file.isEmpty()) savePicture(toImage(*bitmaps[static_cast<int>(which)]), file);
}

// Any chart that is neither the octave map nor the phase map is named as the octave chart.
void DataPagePanel::saveChartPicture(PaintingSurface* chart) {
    const QString what = chart == charts_->octaveMap()  ? QStringLiteral(" octave map.png")
                         : chart == charts_->phaseMap() ? QStringLiteral(" phase map.png")
                                                        : QStringLiteral(" octave chart.png");
    const QString file = askSaveFile(QStringLiteral("picture"), QStringLiteral("Save picture as PNG"),
                                     voicingFileName(what), kPngFilter);
    if (!file.isEmpty()) savePicture(chart->picture(), file);
}

void DataPagePanel::exportOctaveChart() {
    const QString file =
        askSaveFile(QStringLiteral("octave_chart_csv"), QStringLiteral("Export octave chart as CSV"),
                    voicingFileName(QStringLiteral(" octave chart.csv")), kCsvFilter);
    if (!file.isEmpty())
        saveText(withExtension(file, QStringLiteral("csv")),
                 octaveChartCsv(state_.dataPage.page.spectra, state_.dataPage.page.referencePitch));
}

// The dialog already limits the range, but the value is clamped again before it is saved under the
// program root and the widgets are refreshed. The pointer readout changes only on the next move.
void DataPagePanel::chooseReferencePitch() {
    const std::optional<double> hz = askReferencePitch(state_.dataPage.page.referencePitch);
    if (!hz) return;
    state_.dataPage.page.referencePitch = clampedReferencePitch(*hz);
    saveReferencePitch(state_.program.root, state_.dataPage.page.referencePitch, hooks_.message);
    sync();
}

// SungPitchSeries decides whether there is a root bin. Pending events are processed before the
// modal window blocks.
void DataPagePanel::showSungPitchSeries() {
    const std::optional<int> rootBin = SungPitchSeries(state_, hooks_);
    if (!rootBin) return;
    QCoreApplication::processEvents();
    if (showHarmonicSeries) showHarmonicSeries(*rootBin, state_.loaded.sungPitch->hz);
}

// The root bin comes from the strip state that SpectraMapDoubleClick has just updated, not from x
// directly.
void DataPagePanel::magnitudeDoubleClicked(int x) {
    if (!SpectraMapDoubleClick(state_, hooks_, x)) return;
    QCoreApplication::processEvents();
    if (showHarmonicSeries) showHarmonicSeries(state_.dataPage.page.strip.rootBin, std::nullopt);
}

void DataPagePanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The ticks of the frequency scale, one under each label's centre.
    QPainter painter(this);
    // Drawn in logical coordinates, so the ticks scale with the labels above them.
    painter.scale(LogicalLayout::scaleOf(this), LogicalLayout::scaleOf(this));
    painter.setPen(Qt::black);
    // Each tick runs from y 522 to 525, ending at the top of the labels at y 525.
    for (int i = 0; i < kFrequencyLabels; ++i) painter.drawLine(104 + 100 * i, 522, 104 + 100 * i, 525);
}

void DataPagePanel::contextMenuEvent(QContextMenuEvent* event) {
    // The Menu key or Shift+F10 on one of the page's buttons: the menu of the view that shows.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // The visible octave chart wins, then the visible octave map. The phase map is never chosen,
    // and otherwise the magnitude strip's menu opens.
    PaintingSurface* chart = charts_->octaveChart()->isVisible() ? charts_->octaveChart()
                             : charts_->octaveMap()->isVisible() ? charts_->octaveMap()
                                                                 : nullptr;
    QWidget* view = chart ? static_cast<QWidget*>(chart) : surface(StripSurface::Magnitude);
    QMenu* menu = chart ? chartMenu(chart) : stripMenu(StripSurface::Magnitude);
    // Opened at the chosen view's centre, since a keyboard request has no pointer position.
    menu->exec(view->mapToGlobal(view->rect().center()));
    menu->deleteLater();
}

void DataPagePanel::mousePressEvent(QMouseEvent* event) {
    // Only the grey background itself: a press on a label is the label's.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) DataMapsClick(state_);
    QWidget::mousePressEvent(event);
}

} // namespace quenmoor
