#pragma once

#include <filesystem>
#include <vector>

namespace quenmoor {

// The picture views of the main window by number: the thumbnails Selector(0..11) keep their own
// index, then the large view and the summary chart view.
inline constexpr int kThumbnailCount = 12;
inline constexpr int kMatrixView = 12;
inline constexpr int kDataPageView = 13;

// The image-view operations that loading and the gallery work through: the window passes its
// image views, tests and tools pass their own.
class PictureViews {
  public:
    virtual ~PictureViews() = default;

    // Shows the picture file, discarding every earlier treatment; an empty path clears the view.
    virtual void show(int view, const std::filesystem::path& picture) = 0;
    // True when the file reads as a picture the views can show.
    virtual bool canShow(const std::filesystem::path& picture) const = 0;
    virtual void colourTurn(int view, int hue, int saturation, int lightness) = 0;
    virtual void rotate(int view, double degrees) = 0;
    virtual void mirror(int view) = 0;
    virtual void contrast(int view, int depth) = 0;
    virtual void finishThumbnail(int view, int frameWidth, int lighten, int darken) = 0;
    virtual void refresh(int view) = 0;
    // The pictures about to be shown: the views may read them ahead, on other threads. Nothing shows
    // until they are shown.
    virtual void readAhead(const std::vector<std::filesystem::path>& pictures) { (void)pictures; }
};

// Shows the picture with its axes exchanged, tinted apart from the stored pictures: colour turn
// (50, 0, 0), a quarter turn, then a mirror.
void applyTransposedTreatment(PictureViews& views, int view);

} // namespace quenmoor
