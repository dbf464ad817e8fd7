#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

namespace quenmoor {

// Reads a BMP or PNG file as a Format_RGB32 picture. Returns a null picture and sets *error (when
// given) when the file is missing, larger than 64 MB (read no further) or cannot be decoded.
QImage loadPicture(const std::filesystem::path& path, QString* error = nullptr);
QImage loadPicture(const QString& path, QString* error = nullptr);
// Whether the file is there and starts as a picture Qt can read, without decoding it.
bool isPictureFile(const std::filesystem::path& path);
// Reads up to eight pictures about to be shown, on two threads at once, so that the views then
// showing them find them read; a picture that cannot be read is left for its view to report.
void readPicturesAhead(const std::vector<std::filesystem::path>& files);

// Writes the picture as an 8-bit PNG file with unchanged pixels (grey where every pixel is grey,
// else RGB), rows unfiltered and deflated as encodePng does. The bytes go to a temporary file in
// the same folder, which is renamed to the path only once complete, so a file at the path is always
// a whole PNG; on failure nothing is left at the path (an earlier file there stays as it was).
bool savePng(const QImage& picture, const std::filesystem::path& path, QString* error = nullptr);
bool savePng(const QImage& picture, const QString& path, QString* error = nullptr);

// The image view through which every picture is shown or converted: the large matrix view, the
// gallery thumbnails, the summary chart view and the hidden converter of the processing window.
//
// The view keeps the picture as loaded (turned and mirrored by rotate and mirror, which move pixels
// exactly) and the treatments applied since: the sum of the colour turns and the contrast. The shown
// picture is the loaded one with the colour turn applied first, then the contrast. Every channel
// result is rounded to the nearest integer (halves to even), so pixels are exact and repeatable.
//
// Colour turn units (hue, saturation, lightness), added up over successive turns:
// - hue: 3 degrees per unit, so 120 units are a full turn; (1, 0, 0) once a second cycles the
//   colours in two minutes and (50, 0, 0) turns reds to cyan-green;
// - saturation: percent of the picture's own saturation, from -100 (grey) upwards, the result
//   limited to full saturation; the summed value is limited to -100..100;
// - lightness: percent of full lightness added, -100 (black) to 100 (white) once summed.
// Contrast (the depth value 0 to 100): each channel c becomes 128 + (c - 128) · (100 + 2·depth) / 100,
// rounded halves away from zero and limited to 0..255; depth 0 leaves the picture unchanged and
// depth 100 triples the distance from mid-grey.
//
// The picture is shown scaled into the view keeping its proportions, centred on black: smoothly
// when it shrinks, with whole pixels when it grows.
class ImageView : public QWidget {
    Q_OBJECT

  public:
    // The save format code of PNG, the only format we write.
    static constexpr int kSaveFormatPng = 10;

    explicit ImageView(QWidget* parent = nullptr);

    // Loads the file and shows it, discarding every earlier treatment; the empty path clears the
    // view. A file that cannot be read leaves the view empty and returns false.
    bool showPicture(const QString& path);
    bool showPictureFile(const std::filesystem::path& path);
    // Turns the colours of the shown picture (units above); successive turns add up.
    void colourTurn(int hue, int saturation, int lightness);
    // Turns the picture clockwise by the angle, a multiple of 90 degrees; other angles are refused
    // (false). Rotate by 90 and then mirror exchange the picture's axes (the transpose).
    bool rotate(double degrees);
    // Mirrors the picture left to right.
    void mirror();
    // Sets the contrast from the depth value 0 to 100 (values outside are limited to that range).
    void setContrast(int depth);
    // The finishing of a gallery thumbnail: a bevelled frame in the view's own pixels, frameWidth
    // wide, its top and left edges lightened by `lighten` and its bottom and right edges darkened by
    // `darken` (channel steps, limited to 0..255); the gallery passes (1, 32, 16). It changes only
    // how the picture is painted, never the picture or a saved file, and loading removes it.
    void finishThumbnail(int frameWidth, int lighten, int darken);
    // Repaints the view.
    void refresh();
    // A change of colour for the screen alone, such as a high-contrast one: what the view paints takes
    // each pixel's colour through the map (after every treatment); picture() and save() keep the
    // colours as they are. An empty map shows them unchanged.
    void setShownColours(std::function<QRgb(QRgb)> map);

    void setSavePath(const QString& path) { savePath_ = path; }
    // Only kSaveFormatPng is known; save refuses any other code.
    void setSaveFormat(int code) { saveFormat_ = code; }
    // Writes the shown picture to the save path with savePng; the file is complete when this
    // returns true. On false, *error (when given) says why.
    bool save(QString* error = nullptr) const;

    bool hasPicture() const { return !base_.isNull(); }
    // The shown picture at its own size, with every treatment; null when the view is empty.
    const QImage& picture() const;
    // What the view paints: the picture scaled into the view's size in the screen's pixels (its
    // device pixel ratio is the view's), with the thumbnail frame.
    QImage displayImage() const;

  signals:
    // A left click on the view.
    // Also Space or Return on a view that takes focus (a gallery thumbnail, reached by Tab).
    void clicked();
    // A right click on the view: the second pick of a gallery thumbnail.
    void secondPicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();

    QImage base_; // as loaded, then rotated and mirrored
    // base_ with the colour turn and the contrast, made when first asked for after a change, so that
    // a run of treatments (turn, rotate, mirror) costs one colour pass rather than one each.
    mutable QImage picture_;
    mutable bool pictureStale_ = false;
    int hueTurn_ = 0, saturationTurn_ = 0, lightnessTurn_ = 0;
    int contrast_ = 0;
    int frameWidth_ = 0, frameLighten_ = 0, frameDarken_ = 0;
    std::function<QRgb(QRgb)> shownColours_;
    QString savePath_;
    int saveFormat_ = kSaveFormatPng;
    mutable QImage display_; // cache of displayImage(), cleared by every change
};

} // namespace quenmoor
