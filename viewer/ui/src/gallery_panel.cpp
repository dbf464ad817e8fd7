/*
 * Places the gallery column and the large views on the viewer window, and relays their input. The
 * panel is a QObject, not a widget: every control is parented to the window, and its clicks are
 * forwarded as thumbnail signals or to the panel's matrix, data page, checkbox, depth and
 * portacles members. sync(state) copies gallery, loaded voicing, data page, catalogue and channel
 * state into the widgets, blocking the controls' signals while it sets them. Picture operations
 * address a view by index through view(): kMatrixView, kDataPageView or a thumbnail number. High
 * contrast recolours only the data page and summary chart pictures.
 */
#include "quenmoor/viewer/ui/gallery_panel.h"

#include "quenmoor/analysis/colour.h"
#include "quenmoor/platform/qt/file_names.h"
#include "quenmoor/platform/qt/file_saving.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/qt/window_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

namespace quenmoor {

namespace {

const QColor kLightGrey(0xC0, 0xC0, 0xC0);

// Sets both WindowText and ButtonText, so labels and check boxes both read light grey on black.
void lightGreyOnBlack(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, kLightGrey);
    palette.setColor(QPalette::ButtonText, kLightGrey);
    widget->setPalette(palette);
}

// Returns the same widget type it is given, so callers keep the concrete pointer.
template <class Widget> Widget* placed(Widget* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// Vertical centring is always added to the horizontal alignment given.
QLabel* label(QWidget* window, const char* name, const char* text, int x, int y, int w, int h,
              Qt::Alignment alignment, double points) {
    auto* l = placed(new QLabel(QString::fromUtf8(text), window), name, x, y, w, h);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setFont(windowFont(points));
    lightGreyOnBlack(l);
    return l;
}

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// A pixel in the colour that reads on black.
QRgb readableOnScreen(QRgb pixel) {
    // The result is opaque whatever the input alpha, because qRgb sets full alpha.
    const Colour lifted = readableOnBlack(rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    return qRgb(redOf(lifted), greenOf(lifted), blueOf(lifted));
}

// Whether the file is a voicing's summary chart picture, "name (g).png".
bool isSummaryChart(const std::filesystem::path& picture) {
    // Case-sensitive, and the name must be longer than the tail. "a (g).png" matches, but "
    // (g).png" alone does not, and an empty path never does.
    const std::string name = picture.filename().string();
    const std::string tail = " (g)" + picture.extension().string();
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

GalleryPanel::GalleryPanel(QWidget* window) : QObject(window) {
    // Three per row on a 72 pixel pitch, each view 64 wide: thumbnail 4 lands at x 640, y 96. Each
    // lambda captures its own j.
    for (int j = 0; j < kThumbnailCount; ++j) {
        const int x = 568 + 72 * (j % 3);
        const int y = 24 + 72 * (j / 3);
        auto* view = new ImageView(window);
        view->setObjectName(QStringLiteral("Selector(%1)").arg(j));
        view->setGeometry(x, y, 64, 64);
        view->setFocusPolicy(Qt::TabFocus);
        connect(view, &ImageView::clicked, this, [this, j] { emit thumbnailPicked(j); });
        connect(view, &ImageView::secondPicked, this, [this, j] { emit thumbnailSecondPicked(j); });
        selectors_[static_cast<std::size_t>(j)] = view;
    }
    // The matrix and the data page start at the same 512-square place. sync moves the matrix to
    // matrixGeometry and chooses which of the two shows.
    matrix_ = placed(new ImageView(window), "Matrix", 22, 22, 512, 512);
    // Tab reaches the large view once it shows a voicing; Return or Space on it toggles
    // presentation as a click does.
    matrix_->setFocusPolicy(Qt::TabFocus);
    connect(matrix_, &ImageView::clicked, this, &GalleryPanel::matrixClicked);
    matrix_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(matrix_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = matrixMenu();
        menu->exec(matrix_->mapToGlobal(at));
        menu->deleteLater();
    });
    dataPage_ = placed(new ImageView(window), "DataPage", 22, 22, 512, 512);
    dataPage_->setFocusPolicy(Qt::TabFocus);
    connect(dataPage_, &ImageView::clicked, this, &GalleryPanel::dataPageClicked);

    selectee_ =
        label(window, "Selectee", "Spectral Essence Matrices", 568, 0, 209, 17, Qt::AlignHCenter, 9.75);

    // Both boxes start checked; sync then sets them from the state. clicked fires only on user
    // action, not on setChecked.
    resize_ = placed(new QCheckBox(QStringLiteral("Resize"), window), "Resize", 568, 311, 89, 17);
    dynamics_ = placed(new QCheckBox(QStringLiteral("Dynamic Phase"), window), "Dynamics", 663, 311, 121, 17);
    for (QCheckBox* box : {resize_, dynamics_}) {
        box->setFont(windowFont(9.75));
        box->setChecked(true);
        lightGreyOnBlack(box);
    }
    resize_->setToolTip(QStringLiteral("Show the chosen matrix at 512 pixels instead of 256"));
    dynamics_->setToolTip(QStringLiteral("Turn the hue of the chosen matrix every second"));
    connect(resize_, &QCheckBox::clicked, this, &GalleryPanel::resizeClicked);
    connect(dynamics_, &QCheckBox::clicked, this, &GalleryPanel::dynamicsClicked);

    // 0 to 100 in steps of 1, or 5 per page.
    depth_ = placed(new QScrollBar(Qt::Horizontal, window), "Depth", 568, 328, 209, 15);
    depth_->setRange(0, 100);
    depth_->setSingleStep(1);
    depth_->setPageStep(5);
    // Reached by Tab like the channels' bars, with the right arrow deepening.
    depth_->setFocusPolicy(Qt::StrongFocus);
    depth_->setInvertedControls(false);
    // Square arrows at every window scale.
    ScaledStyle::apply(depth_, 15);
    connect(depth_, &QScrollBar::valueChanged, this, &GalleryPanel::depthChanged);

    // A size smaller than the title's: our sans-serif face is wider than the one the column was
    // laid out for, and "Orientation: (y/x)" must fit its 105 pixels.
    orientation_ = label(window, "Orientation", "Orientation:", 568, 342, 105, 17, Qt::AlignLeft, 8.25);
    contrast_ = label(window, "Contrast", "Depth: 0.000", 672, 342, 105, 17, Qt::AlignRight, 8.25);

    portacles_ = placed(new QPushButton(QStringLiteral("Portacles"), window), "Portacles", 568, 513, 105, 18);
    portacles_->setFont(windowFont(8.25));
    portacles_->setToolTip(QStringLiteral("Show the magnitude and the chromaphase portacle in turn"));
    connect(portacles_, &QPushButton::clicked, this, &GalleryPanel::portaclesClicked);

    // The values show ":" until sync writes the loaded voicing's texts.
    ratioCaption_ = label(window, "Label3", "Real/Imag Ratio -->", 568, 531, 105, 13, Qt::AlignRight, 7.5);
    normCaption_ = label(window, "Label4", "Magnitude Norm -->", 568, 544, 105, 13, Qt::AlignRight, 7.5);
    ratio_ = label(window, "nRatio", ":", 672, 531, 105, 13, Qt::AlignHCenter, 7.5);
    norm_ = label(window, "nNorm", ":", 672, 544, 105, 13, Qt::AlignHCenter, 7.5);
}

// Any other index goes to the thumbnails through at(), so an index outside the array throws
// std::out_of_range; a negative one becomes a huge size_t and throws too.
ImageView* GalleryPanel::view(int index) const {
    if (index == kMatrixView) return matrix_;
    if (index == kDataPageView) return dataPage_;
    return selectors_.at(static_cast<std::size_t>(index));
}

void GalleryPanel::sync(const ViewerState& state) {
    const GalleryState& g = state.gallery;
    const LoadedVoicing& loaded = state.loaded;

    matrix_->setGeometry(g.matrixGeometry.left, g.matrixGeometry.top, g.matrixGeometry.size,
                         g.matrixGeometry.size);
    matrix_->setVisible(g.matrixVisible);
    matrix_->setEnabled(state.gallery.matrixEnabled);
    dataPage_->setVisible(state.dataPage.visible);
    dataPage_->setEnabled(state.dataPage.enabled);
    // A hidden or disabled view takes NoFocus, so Tab skips it.
    matrix_->setFocusPolicy(g.matrixEnabled && g.matrixVisible ? Qt::TabFocus : Qt::NoFocus);
    dataPage_->setFocusPolicy(state.dataPage.visible ? Qt::TabFocus : Qt::NoFocus);

    // Screen readers and tool tips name each picture by what it shows. Tab reaches the thumbnails
    // while they show, and Space or Return picks one.
    const bool thumbnailsShown = g.columnShown && !state.catalogue.blankerVisible;
    for (int j = 0; j < kThumbnailCount; ++j) {
        const QString title = qtext(g.matrixTitles[static_cast<std::size_t>(j)]);
        ImageView* view = selectors_[static_cast<std::size_t>(j)];
        view->setFocusPolicy(thumbnailsShown ? Qt::TabFocus : Qt::NoFocus);
        // Updated only on change, so a tip already on screen is not reset by every sync.
        if (view->accessibleName() != title) {
            view->setAccessibleName(title);
            view->setToolTip(title);
        }
    }
    // The title keeps its text for a picture it has no name for (the summary chart); what the view
    // shows is named beside it.
    const QString shown = qtext(g.shown);
    matrix_->setAccessibleName(shown);
    matrix_->setToolTip(matrixToolTip(shown));
    selectee_->setText(qtext(g.selectee));
    // The tip stays blank unless the view shows something other than the title names.
    selectee_->setToolTip(shown.isEmpty() || g.shown == g.selectee ? QString()
                                                                   : QStringLiteral("Shown: ") + shown);
    orientation_->setText(qtext(g.orientation));
    contrast_->setText(qtext(g.contrast));
    ratio_->setText(qtext(loaded.ratioText));
    norm_->setText(qtext(loaded.normText));
    {
        // Scoped to these three setters, so changing the state does not call the click and value
        // handlers back.
        const QSignalBlocker blockResize(resize_), blockDynamics(dynamics_), blockDepth(depth_);
        resize_->setChecked(g.resizeChecked);
        dynamics_->setChecked(g.dynamicsChecked);
        depth_->setValue(g.depth);
    }
    resize_->setEnabled(state.gallery.resizeBoxEnabled);
    dynamics_->setEnabled(state.gallery.dynamicsBoxEnabled);
    depth_->setEnabled(g.depthEnabled);
    portacles_->setEnabled(g.portaclesEnabled);
    // The curtain, and the data page over it, cover the button; Tab must not land on it there.
    portacles_->setVisible(!state.catalogue.blankerVisible);
    for (QWidget* w : {selectee_, ratioCaption_, normCaption_, ratio_, norm_}) w->setVisible(g.columnShown);
    // A secondary or tertiary channel's panel covers the depth controls: hidden, no tail of a caption
    // shows beside the panel and the keyboard does not reach them. So does the curtain of
    // presentation and of the data page.
    const bool covered = state.channels.panelShown != 0 || state.catalogue.blankerVisible;
    for (QWidget* w : std::initializer_list<QWidget*>{resize_, dynamics_, depth_, orientation_, contrast_})
        w->setVisible(g.columnShown && !covered);
}

// A picture that fits the view in both directions gets only its name. A larger one, say 1024
// square in a 512 view, gets a rich-text tip showing the file at its full 1024 by 1024, with the
// path and name escaped for HTML.
QString GalleryPanel::matrixToolTip(const QString& name) const {
    if (!matrix_->hasPicture()) return name;
    const QSize own = matrix_->picture().size();
    if (own.width() <= matrix_->width() && own.height() <= matrix_->height()) return name;
    const QString file = QUrl::fromLocalFile(QFile::decodeName(matrixPicture_.c_str())).toString();
    // Sized here, so that the tip is laid out for the picture before the picture is read.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"><br>%4")
        .arg(file.toHtmlEscaped())
        .arg(own.width())
        .arg(own.height())
        .arg(name.toHtmlEscaped());
}

void GalleryPanel::raiseMatrix() {
    matrix_->raise();
}

// Only the matrix records its path, because saving and the summary chart test both read
// matrixPicture_.
void GalleryPanel::show(int index, const std::filesystem::path& picture) {
    view(index)->showPictureFile(picture);
    if (index == kMatrixView) {
        matrixPicture_ = picture;
        syncShownColours();
    }
}

void GalleryPanel::setHighContrast(bool on) {
    // An unchanged value does no work.
    if (on == highContrast_) return;
    highContrast_ = on;
    syncShownColours();
}

void GalleryPanel::syncShownColours() {
    // The data page is recoloured whenever high contrast is on, but the matrix only when it shows
    // a summary chart. nullptr restores the picture's own colours.
    dataPage_->setShownColours(highContrast_ ? readableOnScreen : nullptr);
    matrix_->setShownColours(highContrast_ && isSummaryChart(matrixPicture_) ? readableOnScreen : nullptr);
}

QMenu* GalleryPanel::matrixMenu() {
    // Owned by the matrix view. Saving is disabled while the view has no picture.
    auto* menu = new QMenu(matrix_);
    menu->setObjectName(QStringLiteral("MatrixMenu"));
    QAction* save =
        menu->addAction(QStringLiteral("Save picture as\u2026"), this, &GalleryPanel::saveMatrixPicture);
    save->setEnabled(matrix_->hasPicture());
    return menu;
}

void GalleryPanel::saveMatrixPicture() {
    if (!askSaveFile || !matrix_->hasPicture()) return;
    // The picture's own extension, lowercased and without its dot. For "x.JPG" it is "jpg", so
    // "The picture's own format (*.jpg)" is placed first and becomes the default filter; PNG files
    // get no extra entry.
    const QString own = displayTextOf(matrixPicture_.extension()).mid(1).toLower();
    QString filter = QStringLiteral("PNG pictures (*.png);;Windows bitmaps (*.bmp);;JPEG pictures (*.jpg)");
    if (!own.isEmpty() && own != QLatin1String("png"))
        filter.prepend(QStringLiteral("The picture's own format (*.%1);;").arg(own));
    const QString file = askSaveFile(QStringLiteral("picture"), QStringLiteral("Save picture as"),
                                     displayTextOf(matrixPicture_.filename()), filter);
    if (file.isEmpty()) return;
    QString error;
    // The save goes through savePictureOrItsFile with the picture's own path. An error is reported
    // only when a message hook is set.
    if (!savePictureOrItsFile(matrix_->picture(), matrixPicture_, withExtension(file, QStringLiteral("png")),
                              &error) &&
        message)
        message(error.toStdString());
}

bool GalleryPanel::canShow(const std::filesystem::path& picture) const {
    return isPictureFile(picture);
}

// This and the calls below route through view(), so they share its index rules.
void GalleryPanel::colourTurn(int index, int hue, int saturation, int lightness) {
    view(index)->colourTurn(hue, saturation, lightness);
}

void GalleryPanel::rotate(int index, double degrees) {
    view(index)->rotate(degrees);
}

void GalleryPanel::mirror(int index) {
    view(index)->mirror();
}

void GalleryPanel::contrast(int index, int depth) {
    view(index)->setContrast(depth);
}

void GalleryPanel::finishThumbnail(int index, int frameWidth, int lighten, int darken) {
    view(index)->finishThumbnail(frameWidth, lighten, darken);
}

void GalleryPanel::refresh(int index) {
    view(index)->refresh();
}

// Touches no view; only the path list is passed on.
void GalleryPanel::readAhead(const std::vector<std::filesystem::path>& pictures) {
    readPicturesAhead(pictures);
}

} // namespace quenmoor
