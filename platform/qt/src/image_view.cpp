#include "quenmoor/platform/qt/image_view.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/png_writer.h"
#include "quenmoor/platform/qt/file_names.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quenmoor {

namespace {

struct Hsl {
    double h, s, l; // hue in degrees 0..360, saturation and lightness 0..1
};

Hsl toHsl(int red, int green, int blue) {
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double l = (max + min) / 2;
    if (max == min) return {0, 0, l};
    const double d = max - min;
    const double s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    double h;
    if (max == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (max == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return {h * 60, s, l};
}

double hueChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

int toChannel(double v) {
    return std::clamp(static_cast<int>(std::nearbyint(v * 255)), 0, 255);
}

QRgb fromHsl(const Hsl& c) {
    if (c.s == 0) {
        const int v = toChannel(c.l);
        return qRgb(v, v, v);
    }
    const double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2 * c.l - q;
    const double h = c.h / 360;
    return qRgb(toChannel(hueChannel(p, q, h + 1.0 / 3)), toChannel(hueChannel(p, q, h)),
                toChannel(hueChannel(p, q, h - 1.0 / 3)));
}

// Turns the colours of rows [first, last) of a 32-bit picture's pixels; units as turnColours.
void turnRows(uchar* bits, qsizetype stride, int width, int first, int last, int hue, int saturation,
              int lightness) {
    const double hueShift = 3.0 * hue;
    const double saturationFactor = (100 + std::clamp(saturation, -100, 100)) / 100.0;
    const double lightnessShift = std::clamp(lightness, -100, 100) / 100.0;
    // Pictures repeat their colours a great deal: a small direct-mapped table of colours already
    // turned spares most of the conversions. An entry with alpha 0 matches no RGB32 pixel.
    constexpr std::size_t kCacheSize = 4096;
    std::vector<std::pair<QRgb, QRgb>> cache(kCacheSize, {0u, 0u});
    for (int y = first; y < last; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            auto& entry = cache[((pixel * 2654435761u) >> 20) & (kCacheSize - 1)];
            if (entry.first != pixel) {
                Hsl c = toHsl(qRed(pixel), qGreen(pixel), qBlue(pixel));
                c.h = std::fmod(c.h + hueShift, 360.0);
                if (c.h < 0) c.h += 360;
                c.s = std::min(1.0, c.s * saturationFactor);
                c.l = std::clamp(c.l + lightnessShift, 0.0, 1.0);
                entry = {pixel, fromHsl(c)};
            }
            line[x] = entry.second;
        }
    }
}

// Hue in 3-degree units, saturation in percent of the picture's own, lightness in percent added.
// Each pixel is turned on its own, so the upper half of a large picture is turned on a second
// thread while this one turns the lower half: a matrix of many colours takes milliseconds, and a
// gallery turns six of them on every load.
void turnColours(QImage& image, int hue, int saturation, int lightness) {
    constexpr qsizetype kSplitPixels = 32768;
    const int width = image.width(), height = image.height();
    // Taken once, here: bits() detaches, which two threads must not do at once.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (static_cast<qsizetype>(width) * height < kSplitPixels) {
        turnRows(bits, stride, width, 0, height, hue, saturation, lightness);
        return;
    }
    const int middle = height / 2;
    std::thread upper([=] { turnRows(bits, stride, width, 0, middle, hue, saturation, lightness); });
    turnRows(bits, stride, width, middle, height, hue, saturation, lightness);
    upper.join();
}

void applyContrast(QImage& image, int depth) {
    const int factor = 100 + 2 * depth; // in hundredths
    int table[256];
    for (int c = 0; c < 256; ++c) {
        const int n = (c - 128) * factor;
        const int step = n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100);
        table[c] = std::clamp(128 + step, 0, 255);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(table[qRed(line[x])], table[qGreen(line[x])], table[qBlue(line[x])]);
    }
}

QImage rotatedClockwise(const QImage& image) {
    QImage out(image.height(), image.width(), QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int column = h - 1 - y;
        for (int x = 0; x < w; ++x) reinterpret_cast<QRgb*>(bits + x * stride)[column] = from[x];
    }
    return out;
}

// The pictures shown last, by path, size and modification time: a gallery shows each matrix twice
// (as stored and transposed) and a depth change reloads the picture shown, so most loads repeat one
// of the last few. Implicit sharing makes a hit a copy of a pointer. Pictures read ahead are read
// on two threads at once, so the memory of them is shared under a lock; the reading itself is not.
struct RecentPicture {
    std::filesystem::path path;
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    QImage picture;
};
constexpr std::size_t kRecentCount = 8;
std::mutex recentLock;
std::vector<RecentPicture> recent;

QImage loadShownPicture(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    const auto modified =
        error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, error);
    if (error) return loadPicture(file);
    {
        const std::lock_guard guard(recentLock);
        for (std::size_t i = 0; i < recent.size(); ++i) {
            if (recent[i].path == file && recent[i].size == size && recent[i].modified == modified) {
                std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                            recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return recent.front().picture;
            }
        }
    }
    QImage picture = loadPicture(file);
    if (picture.isNull()) return picture;
    const std::lock_guard guard(recentLock);
    recent.insert(recent.begin(), RecentPicture{file, size, modified, picture});
    if (recent.size() > kRecentCount) recent.pop_back();
    return picture;
}

} // namespace

namespace {

// The largest picture file read: far above any picture the program makes (under a megabyte), and
// small enough that a stray huge file named like a picture cannot take the window's memory.
constexpr std::uintmax_t kLargestPictureFile = std::uintmax_t{64} << 20;

// The file's bytes, read by the standard library so that the path keeps its exact bytes; empty when
// read, else why not (it cannot be opened, or it is larger than any picture file is read).
QString readPictureBytes(const std::filesystem::path& path, QByteArray& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return QString::fromLocal8Bit(std::strerror(errno));
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const QString tooLarge =
        QString("the file is larger than the %1 MB a picture file may have").arg(kLargestPictureFile >> 20);
    if (!ec && size > kLargestPictureFile) return tooLarge;
    // Read a byte past the limit at most, should the file grow meanwhile.
    bytes.resize(static_cast<qsizetype>(kLargestPictureFile + 1));
    in.read(bytes.data(), bytes.size());
    bytes.resize(static_cast<qsizetype>(in.gcount()));
    if (static_cast<std::uintmax_t>(bytes.size()) > kLargestPictureFile) {
        bytes.clear();
        return tooLarge;
    }
    bytes.squeeze();
    return {};
}

} // namespace

QImage loadPicture(const std::filesystem::path& path, QString* error) {
    QByteArray bytes;
    const QString unread = readPictureBytes(path, bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    QImage image = unread.isEmpty() ? reader.read() : QImage();
    if (image.isNull()) {
        if (error)
            *error = "cannot read the picture \"" + displayTextOf(path) +
                     "\": " + (unread.isEmpty() ? reader.errorString() : unread);
        return {};
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

bool isPictureFile(const std::filesystem::path& path) {
    QByteArray bytes;
    if (!readPictureBytes(path, bytes).isEmpty()) return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead();
}

void readPicturesAhead(const std::vector<std::filesystem::path>& files) {
    // Every other picture on a second thread; at most as many as the memory of recent ones holds.
    const std::size_t count = std::min(files.size(), kRecentCount);
    std::thread second([&] {
        for (std::size_t i = 1; i < count; i += 2) loadShownPicture(files[i]);
    });
    for (std::size_t i = 0; i < count; i += 2) loadShownPicture(files[i]);
    second.join();
}

QImage loadPicture(const QString& path, QString* error) {
    return loadPicture(filePathOf(path), error);
}

bool savePng(const QImage& picture, const std::filesystem::path& target, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = "cannot write the PNG file \"" + displayTextOf(target) + "\": " + why;
        return false;
    };
    if (picture.isNull()) return fail("there is no picture");
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    PngRows rows(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* out = rows.row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            *out++ = static_cast<std::uint8_t>(qRed(line[x]));
            *out++ = static_cast<std::uint8_t>(qGreen(line[x]));
            *out++ = static_cast<std::uint8_t>(qBlue(line[x]));
        }
    }
    packGreyRows(rows);
    try {
        writeWholeFile(target, encodePng(rows));
        return true;
    } catch (const FileError& e) {
        return fail(QString::fromLocal8Bit(e.reason().c_str()));
    }
}

bool savePng(const QImage& picture, const QString& path, QString* error) {
    return savePng(picture, filePathOf(path), error);
}

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ImageView::showPicture(const QString& path) {
    return showPictureFile(path.isEmpty() ? std::filesystem::path() : filePathOf(path));
}

bool ImageView::showPictureFile(const std::filesystem::path& path) {
    base_ = path.empty() ? QImage() : loadShownPicture(path);
    hueTurn_ = saturationTurn_ = lightnessTurn_ = 0;
    contrast_ = 0;
    frameWidth_ = frameLighten_ = frameDarken_ = 0;
    rebuild();
    return path.empty() || !base_.isNull();
}

void ImageView::colourTurn(int hue, int saturation, int lightness) {
    // Sums are kept within bounds that leave the effect unchanged: a full hue turn is 120 units and
    // saturation and lightness act only within -100..100.
    constexpr int kLimit = 1000000;
    hueTurn_ = (hueTurn_ + hue % 120) % 120;
    saturationTurn_ = std::clamp(saturationTurn_ + std::clamp(saturation, -kLimit, kLimit), -kLimit, kLimit);
    lightnessTurn_ = std::clamp(lightnessTurn_ + std::clamp(lightness, -kLimit, kLimit), -kLimit, kLimit);
    rebuild();
}

bool ImageView::rotate(double degrees) {
    const double quarters = degrees / 90;
    if (!std::isfinite(quarters) || quarters != std::trunc(quarters)) return false;
    const int turns = static_cast<int>(std::fmod(quarters, 4.0) + 4) % 4;
    if (base_.isNull() || turns == 0) return true;
    for (int i = 0; i < turns; ++i) base_ = rotatedClockwise(base_);
    rebuild();
    return true;
}

void ImageView::mirror() {
    if (base_.isNull()) return;
    base_ = base_.mirrored(true, false);
    rebuild();
}

void ImageView::setContrast(int depth) {
    contrast_ = std::clamp(depth, 0, 100);
    rebuild();
}

void ImageView::finishThumbnail(int frameWidth, int lighten, int darken) {
    frameWidth_ = std::max(0, frameWidth);
    frameLighten_ = std::clamp(lighten, 0, 255);
    frameDarken_ = std::clamp(darken, 0, 255);
    display_ = QImage();
    update();
}

void ImageView::refresh() {
    update();
}

bool ImageView::save(QString* error) const {
    if (saveFormat_ != kSaveFormatPng) {
        if (error) *error = QString("unknown save format code %1").arg(saveFormat_);
        return false;
    }
    if (savePath_.isEmpty()) {
        if (error) *error = "no save path is set";
        return false;
    }
    return savePng(picture(), savePath_, error);
}

void ImageView::rebuild() {
    pictureStale_ = true;
    display_ = QImage();
    update();
}

const QImage& ImageView::picture() const {
    if (pictureStale_) {
        picture_ = base_;
        if (!picture_.isNull()) {
            if (hueTurn_ != 0 || saturationTurn_ != 0 || lightnessTurn_ != 0)
                turnColours(picture_, hueTurn_, saturationTurn_, lightnessTurn_);
            if (contrast_ != 0) applyContrast(picture_, contrast_);
        }
        pictureStale_ = false;
    }
    return picture_;
}

void ImageView::setShownColours(std::function<QRgb(QRgb)> map) {
    shownColours_ = std::move(map);
    display_ = QImage();
    update();
}

QImage ImageView::displayImage() const {
    // Made at the screen's own resolution, so that the picture is scaled once, here, and painted
    // pixel for pixel.
    const double ratio = devicePixelRatioF();
    const QSize physical(std::max(1, static_cast<int>(std::lround(width() * ratio))),
                         std::max(1, static_cast<int>(std::lround(height() * ratio))));
    if (!display_.isNull() && display_.size() == physical) return display_;
    QImage out(physical, QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::black);
    QImage shown = picture();
    if (!shown.isNull() && shownColours_) {
        // A picture holds few colours, mostly in runs: each is mapped once, and a run looked up once.
        QHash<QRgb, QRgb> mapped;
        QRgb from = 0, to = shownColours_(0);
        for (int y = 0; y < shown.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                if (row[x] != from) {
                    from = row[x];
                    const auto known = mapped.constFind(from);
                    to = known != mapped.constEnd() ? *known : *mapped.insert(from, shownColours_(from));
                }
                row[x] = to;
            }
        }
    }
    if (!shown.isNull()) {
        const QSize target = shown.size().scaled(out.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        const bool shrinks = target.width() < shown.width() || target.height() < shown.height();
        const QImage scaled = target == shown.size()
                                  ? shown
                                  : shown
                                        .scaled(target, Qt::IgnoreAspectRatio,
                                                shrinks ? Qt::SmoothTransformation : Qt::FastTransformation)
                                        .convertToFormat(QImage::Format_RGB32);
        const int left = (out.width() - scaled.width()) / 2, top = (out.height() - scaled.height()) / 2;
        const int w = scaled.width(), h = scaled.height();
        const int f = static_cast<int>(std::lround(frameWidth_ * ratio));
        uchar* outBits = out.bits();
        const qsizetype outStride = out.bytesPerLine();
        for (int y = 0; y < h; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(outBits + (top + y) * outStride) + left;
            // Without a thumbnail frame rows are copied whole.
            if (f == 0) {
                std::memcpy(to, from, sizeof(QRgb) * static_cast<std::size_t>(w));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                QRgb c = from[x];
                if (x >= w - f || y >= h - f)
                    c = qRgb(std::max(0, qRed(c) - frameDarken_), std::max(0, qGreen(c) - frameDarken_),
                             std::max(0, qBlue(c) - frameDarken_));
                else if (x < f || y < f)
                    c = qRgb(std::min(255, qRed(c) + frameLighten_), std::min(255, qGreen(c) + frameLighten_),
                             std::min(255, qBlue(c) + frameLighten_));
                to[x] = c;
            }
        }
    }
    display_ = out;
    return display_;
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, displayImage());
    // Where the keyboard stands: a dotted frame over the picture's edge.
    if (hasFocus()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((focusPolicy() & Qt::TabFocus) &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
    } else if (event->button() == Qt::RightButton) {
        event->accept();
        emit secondPicked();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void ImageView::resizeEvent(QResizeEvent* event) {
    display_ = QImage();
    QWidget::resizeEvent(event);
}

} // namespace quenmoor
