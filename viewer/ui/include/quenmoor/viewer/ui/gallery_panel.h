#pragma once

#include "quenmoor/viewer/picture_views.h"
#include "quenmoor/viewer/ui/viewer_settings.h"
#include "quenmoor/viewer/viewer_state.h"

#include <QObject>

#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QWidget;

namespace quenmoor {

class ImageView;

// The gallery column and the large view of the main window: the twelve thumbnails Selector(0..11),
// the large view Matrix, the summary chart view DataPage, the title, orientation and depth lines,
// the Resize and Dynamics boxes, the Depth bar, the Portacles button and the figures of merit. Its
// widgets are children of the window, placed in window pixels; its image views are the
// PictureViews that loading and the gallery procedures work through.
class GalleryPanel : public QObject, public PictureViews {
    Q_OBJECT
  public:
    explicit GalleryPanel(QWidget* window);

    // Copies captions, check states, the depth, visibility, enabling and the large view's geometry.
    void sync(const ViewerState& state);
    // Puts the large view above the curtain (presentation) or leaves it under.
    void raiseMatrix();

    ImageView* view(int index) const;
    // High contrast for the summary chart on screen: the summary chart view, and the large view while it
    // shows a voicing's summary chart picture (letter g).
    void setHighContrast(bool on);

    // The large view's context menu: "Save picture as…", which writes the picture file itself when
    // the chosen name keeps its extension and the view shows it untreated, and otherwise the picture
    // as shown in the format the chosen extension names (PNG when none). Disabled without a picture.
    QMenu* matrixMenu();
    // Asks for the file to save into; the window's save dialog, or a test's answer.
    AskSaveFileFn askSaveFile;
    // Tells the user of a picture that could not be saved.
    std::function<void(const std::string& text)> message;

    void show(int view, const std::filesystem::path& picture) override;
    bool canShow(const std::filesystem::path& picture) const override;
    void colourTurn(int view, int hue, int saturation, int lightness) override;
    void rotate(int view, double degrees) override;
    void mirror(int view) override;
    void contrast(int view, int depth) override;
    void finishThumbnail(int view, int frameWidth, int lighten, int darken) override;
    void refresh(int view) override;
    void readAhead(const std::vector<std::filesystem::path>& pictures) override;

  signals:
    void thumbnailPicked(int index);
    void thumbnailSecondPicked(int index);
    void matrixClicked();
    void resizeClicked(bool checked);
    void dynamicsClicked(bool checked);
    void depthChanged(int value);
    void portaclesClicked();
    void dataPageClicked();

  private:
    // The large view's tool tip: the name of what it shows, and a picture shrunk to fit the view
    // (the summary chart in the 256-pixel view) whole at its own size.
    QString matrixToolTip(const QString& name) const;

    void saveMatrixPicture();
    void syncShownColours();

    std::array<ImageView*, kThumbnailCount> selectors_{};
    std::filesystem::path matrixPicture_; // the file the large view shows
    bool highContrast_ = false;
    ImageView* matrix_ = nullptr;
    ImageView* dataPage_ = nullptr;
    QLabel* selectee_ = nullptr;
    QCheckBox* resize_ = nullptr;
    QCheckBox* dynamics_ = nullptr;
    QScrollBar* depth_ = nullptr;
    QLabel* orientation_ = nullptr;
    QLabel* contrast_ = nullptr;
    QPushButton* portacles_ = nullptr;
    QLabel* ratioCaption_ = nullptr;
    QLabel* normCaption_ = nullptr;
    QLabel* ratio_ = nullptr;
    QLabel* norm_ = nullptr;
};

} // namespace quenmoor
