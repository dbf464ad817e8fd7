/*
 * Tests the Qt picture view and the picture-file helpers around it by writing small pictures made
 * in memory as BMP files into a temporary folder. Each test loads them with showPicture or the
 * conversion functions and compares the result with an expected QImage built pixel by pixel.
 * Treatments such as colour turns, contrast, rotation and thumbnail framing act on the picture
 * most recently loaded. A fresh load discards them, so tests reload the same path to compare
 * different orders or amounts of treatment on one starting picture.
 */
#include "test_support.h"

#include "quenmoor/platform/bitmap.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/file_names.h"
#include "quenmoor/platform/qt/image_view.h"
#include "quenmoor/platform/qt/png_conversion.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Goes through std::string, so the Qt path holds whatever the platform's narrow conversion of the
// path gives.
QString qpath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// A picture of varied colours, every pixel different from its neighbours.
Bitmap variedPicture(int width, int height, std::uint32_t seed = 1) {
    // Each pixel comes from one step of a linear congruential sequence that wraps modulo 2^32
    // through unsigned overflow. The same seed always gives the same picture, so a test can
    // rebuild its expectation.
    Bitmap b(width, height);
    std::uint32_t s = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            s = s * 1664525u + 1013904223u;
            // Shifting right by 8 keeps the upper 24 bits, so the colour value never exceeds
            // 0xFFFFFF.
            b.setPixel(x, y, s >> 8);
        }
    return b;
}

// Builds the expected RGB32 image from a Bitmap through its red, green and blue parts, so QImage
// equality can be checked against what the view shows.
QImage asImage(const Bitmap& b) {
    QImage image(b.width(), b.height(), QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Colour c = b.pixel(x, y);
            image.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    return image;
}

std::vector<std::string> fileNames(const fs::path& folder) {
    std::vector<std::string> names;
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own temporary folder and a fresh view; writeBmp saves a Bitmap under the
// given name there and returns the full path.
class ImageViewTest : public ::testing::Test {
  protected:
    fs::path writeBmp(const std::string& name, const Bitmap& b) {
        const fs::path p = folder.path() / name;
        saveBmp(b, p);
        return p;
    }

    test::TempFolder folder;
    ImageView view;
};

} // namespace

TEST_F(ImageViewTest, ShowsTheFileAndTheEmptyNameClears) {
    const Bitmap b = variedPicture(7, 5);
    // The view's picture must equal the bitmap pixel for pixel and be held as RGB32.
    EXPECT_TRUE(view.showPicture(qpath(writeBmp("a.bmp", b))));
    EXPECT_EQ(view.picture(), asImage(b));
    EXPECT_EQ(view.picture().format(), QImage::Format_RGB32);

    // An empty name counts as success and leaves the view with no picture.
    EXPECT_TRUE(view.showPicture(""));
    EXPECT_FALSE(view.hasPicture());

    view.showPicture(qpath(folder.path() / "a.bmp"));
    // A failed load also drops the picture shown before it, rather than keeping it.
    EXPECT_FALSE(view.showPicture(qpath(folder.path() / "missing.bmp")));
    EXPECT_FALSE(view.hasPicture());
}

// A huge file named like a picture is refused by its size before it is read.
TEST_F(ImageViewTest, APictureFileLargerThanAnyPictureIsRefusedUnread) {
    // This local folder hides the fixture's folder, so the huge file lives in a folder of its own.
    test::TempFolder folder;
    const std::filesystem::path huge = folder.path() / "huge (a).png";
    // Writes only a few PNG-like header bytes. resize_file then grows the file to 1 << 30 bytes (1
    // GiB), far above the 64 MB limit named in the expected error.
    test::writeFile(huge, {0x89, 'P', 'N', 'G'});
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    QString error;
    EXPECT_TRUE(loadPicture(huge, &error).isNull());
    EXPECT_TRUE(error.contains("larger than the 64 MB a picture file may have")) << error.toStdString();
    // isPictureFile refuses the same file, so the size rule holds for the file check as well as
    // for loading.
    EXPECT_FALSE(isPictureFile(huge));
}

TEST_F(ImageViewTest, ColourTurnsOfKnownColours) {
    Bitmap b(3, 1);
    b.setPixel(0, 0, rgb(255, 0, 0));
    b.setPixel(1, 0, rgb(0, 0, 255));
    b.setPixel(2, 0, rgb(90, 90, 90));
    const QString path = qpath(writeBmp("c.bmp", b));

    // 40 units of 3 degrees: red to green, blue to red; a grey keeps its value.
    view.showPicture(path);
    // 40 units at 3 degrees each is 120 degrees: pure red becomes pure green and pure blue becomes
    // pure red.
    view.colourTurn(40, 0, 0);
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(view.picture().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(view.picture().pixel(2, 0), qRgb(90, 90, 90));

    // Saturation -100 leaves the lightness as grey: red's lightness 127.5 rounds to 128.
    view.showPicture(path);
    view.colourTurn(0, -100, 0);
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(view.picture().pixel(1, 0), qRgb(128, 128, 128));

    // Lightness +100 and -100 give white and black.
    view.showPicture(path);
    view.colourTurn(0, 0, 100);
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(255, 255, 255));
    // Lightness adds up across calls: +100 followed by -200 leaves -100, which gives black.
    view.colourTurn(0, 0, -200);
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(0, 0, 0));
}

// Checks every pixel of a varied picture, so no colour survives full desaturation through
// rounding.
TEST_F(ImageViewTest, FullDesaturationLeavesEveryPixelGrey) {
    view.showPicture(qpath(writeBmp("v.bmp", variedPicture(64, 48))));
    view.colourTurn(0, -100, 0);
    const QImage& p = view.picture();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
        }
}

TEST_F(ImageViewTest, ColourTurnsAddUp) {
    const QString path = qpath(writeBmp("v.bmp", variedPicture(32, 32)));
    view.showPicture(path);
    const QImage original = view.picture();

    // Two turns of (25, 10, -5) must equal one turn of (50, 20, -10). The view therefore cannot
    // let rounding build up from one call to the next.
    view.colourTurn(25, 10, -5);
    view.colourTurn(25, 10, -5);
    const QImage twice = view.picture();
    view.showPicture(path);
    view.colourTurn(50, 20, -10);
    EXPECT_EQ(twice, view.picture());
    EXPECT_NE(twice, original);

    // A small step changes the picture a little; 120 steps are a full turn back to the original.
    view.showPicture(path);
    view.colourTurn(1, 0, 0);
    EXPECT_NE(view.picture(), original);
    // Together with the first step this makes 120 steps of 3 degrees, a full 360-degree turn that
    // must give back the exact original.
    for (int i = 1; i < 120; ++i) view.colourTurn(1, 0, 0);
    EXPECT_EQ(view.picture(), original);
}

TEST_F(ImageViewTest, ALargePictureTurnsPixelForPixelAsItsStripsDo) {
    // A large picture is turned in two halves at once; an odd height puts the seam off centre.
    const Bitmap whole = variedPicture(256, 201, 7);
    // 201 rows is three strips of 67, while a split into two halves falls at 100 and 101 rows.
    view.showPicture(qpath(writeBmp("whole.bmp", whole)));
    view.colourTurn(50, 20, -10);
    const QImage turned = view.picture();
    const QImage original = asImage(whole);
    ImageView strip;
    // Each 67-row strip is turned in a view of its own and must match the same rows of the whole
    // turned picture. This shows that splitting the work changes no pixel.
    for (int top = 0; top < whole.height(); top += 67) {
        Bitmap part(256, 67);
        for (int y = 0; y < 67; ++y)
            for (int x = 0; x < 256; ++x) part.setPixel(x, y, whole.pixel(x, top + y));
        strip.showPicture(qpath(writeBmp("strip" + std::to_string(top) + ".bmp", part)));
        strip.colourTurn(50, 20, -10);
        ASSERT_EQ(strip.picture(), turned.copy(0, top, 256, 67)) << "rows from " << top;
    }
    EXPECT_NE(turned, original);
}

TEST_F(ImageViewTest, RotateThenMirrorIsTheTranspose) {
    const Bitmap b = variedPicture(5, 3);
    view.showPicture(qpath(writeBmp("r.bmp", b)));
    // Rotating the 5 × 3 picture by 90 degrees gives 3 × 5. Mirroring after that must give the
    // transpose, where the pixel at (x, y) is the original's pixel at (y, x).
    ASSERT_TRUE(view.rotate(90.0));
    EXPECT_EQ(view.picture().size(), QSize(3, 5));
    view.mirror();
    const QImage& p = view.picture();
    ASSERT_EQ(p.size(), QSize(3, 5));
    const QImage original = asImage(b);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) EXPECT_EQ(p.pixel(x, y), original.pixel(y, x)) << x << "," << y;

    // An angle that is not a quarter turn is refused and leaves the size as it was.
    EXPECT_FALSE(view.rotate(45.0));
    EXPECT_EQ(view.picture().size(), QSize(3, 5));
}

TEST_F(ImageViewTest, TransposedTreatmentCommutesWithTheColourTurn) {
    // The gallery turns the colours before rotating; the result must not depend on that order.
    const QString path = qpath(writeBmp("t.bmp", variedPicture(6, 4)));
    // First path: colours are turned, then the picture is rotated and mirrored.
    view.showPicture(path);
    view.colourTurn(50, 0, 0);
    view.rotate(90.0);
    view.mirror();
    const QImage first = view.picture();
    // Second path: the same path is reloaded and the steps run in the other order, which must give
    // the same image.
    view.showPicture(path);
    view.rotate(90.0);
    view.mirror();
    view.colourTurn(50, 0, 0);
    EXPECT_EQ(first, view.picture());
}

TEST_F(ImageViewTest, ContrastIsSetFromTheDepth) {
    Bitmap b(4, 1);
    b.setPixel(0, 0, rgb(128, 138, 118));
    b.setPixel(1, 0, rgb(200, 50, 0));
    b.setPixel(2, 0, rgb(129, 127, 255));
    b.setPixel(3, 0, rgb(100, 60, 250));
    view.showPicture(qpath(writeBmp("k.bmp", b)));
    const QImage original = view.picture();

    // Depth 0 leaves every pixel exactly as loaded.
    view.setContrast(0);
    EXPECT_EQ(view.picture(), original);

    // Depth 100 triples the distance from 128; depth 25 multiplies it by 1.5, halves away from zero.
    view.setContrast(100);
    // With a factor of 3, the channels 128, 138 and 118 lie 0, +10 and -10 from 128 and become
    // 128, 158 and 98.
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(128, 158, 98));
    // 200 would become 128 + 216 and is clamped to 255; 50 and 0 fall below zero and are clamped
    // to 0.
    EXPECT_EQ(view.picture().pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_EQ(view.picture().pixel(2, 0), qRgb(131, 125, 255));
    view.setContrast(25);
    EXPECT_EQ(view.picture().pixel(2, 0), qRgb(130, 126, 255)); // ±1.5 rounds to ±2
    // With a factor of 1.5: 100 becomes 128 - 42 = 86, 60 becomes 128 - 102 = 26, and 250 becomes
    // 128 + 183, which clamps to 255.
    EXPECT_EQ(view.picture().pixel(3, 0), qRgb(86, 26, 255));

    // The contrast is set, not added: back to 0 is the original.
    view.setContrast(0);
    EXPECT_EQ(view.picture(), original);
}

TEST_F(ImageViewTest, LoadingDiscardsEveryEarlierTreatment) {
    const QString path = qpath(writeBmp("d.bmp", variedPicture(9, 4)));
    view.showPicture(path);
    const QImage original = view.picture();
    // The display image is taken at a fixed widget size before any treatment, so it can be
    // compared after the reload.
    view.resize(64, 64);
    const QImage plainDisplay = view.displayImage();

    view.colourTurn(50, -30, 10);
    view.rotate(90.0);
    view.mirror();
    view.setContrast(60);
    // Every kind of treatment is applied once, including the thumbnail frame, so the reload below
    // must undo them all.
    view.finishThumbnail(1, 32, 16);
    ASSERT_NE(view.picture(), original);

    view.showPicture(path);
    EXPECT_EQ(view.picture(), original);
    EXPECT_EQ(view.displayImage(), plainDisplay);
    // After the reload, a turn of +1 followed by -1 must cancel out. That only happens if the
    // earlier turn of 50 was forgotten on reload.
    view.colourTurn(1, 0, 0); // starts again from no turn
    view.colourTurn(-1, 0, 0);
    EXPECT_EQ(view.picture(), original);
}

TEST_F(ImageViewTest, ThumbnailFinishingFramesOnlyThePaintedPicture) {
    // A 256 × 256 uniform grey picture fills the whole 64 × 64 view, so every pixel of the frame
    // lies on the picture.
    view.showPicture(qpath(writeBmp("u.bmp", Bitmap(256, 256, rgb(100, 100, 100)))));
    view.resize(64, 64);
    EXPECT_EQ(view.displayImage().pixel(0, 0), qRgb(100, 100, 100));

    // The edges expected below are 100 + 32 and 100 - 16, and the frame is one pixel wide.
    view.finishThumbnail(1, 32, 16);
    const QImage shown = view.displayImage();
    ASSERT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.pixel(0, 10), qRgb(132, 132, 132));         // left edge lightened
    EXPECT_EQ(shown.pixel(10, 0), qRgb(132, 132, 132));         // top edge
    EXPECT_EQ(shown.pixel(63, 10), qRgb(84, 84, 84));           // right edge darkened
    EXPECT_EQ(shown.pixel(10, 63), qRgb(84, 84, 84));           // bottom edge
    EXPECT_EQ(shown.pixel(1, 1), qRgb(100, 100, 100));          // inside untouched
    // The framing changes only the display image, never the picture held by the view.
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(100, 100, 100)); // the picture itself unchanged
    // What is painted is that image.
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}

TEST_F(ImageViewTest, ScalesIntoTheViewKeepingProportions) {
    Bitmap b(2, 1);
    b.setPixel(0, 0, rgb(255, 0, 0));
    b.setPixel(1, 0, rgb(0, 0, 255));
    view.showPicture(qpath(writeBmp("s.bmp", b)));
    // The widget is square while the picture is 2 × 1, so letterboxing must show above and below
    // the picture.
    view.resize(8, 8);
    const QImage shown = view.displayImage();
    // 2 × 1 grows to 8 × 4, centred: rows 2 to 5, black above and below.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(0, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(7, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(7, 6), qRgb(0, 0, 0));
}

// Run again with QT_SCALE_FACTOR=1.5 (see tests/CMakeLists.txt): on a screen of more device pixels
// than logical ones the picture is scaled once, to the screen's pixels, and painted as it is.
TEST_F(ImageViewTest, PaintsThePictureAtTheScreensPixelRatio) {
    Bitmap b(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) b.setPixel(x, y, (x + y) % 2 ? rgb(255, 255, 255) : rgb(200, 0, 0));
    view.showPicture(qpath(writeBmp("c.bmp", b)));
    view.resize(64, 64);
    view.finishThumbnail(1, 32, 16);
    // At ratio 1 the display image is 64 × 64. At a ratio of 1.5 it is 96 × 96 device pixels, and
    // it carries that ratio so it is painted without being scaled again.
    const double ratio = view.devicePixelRatioF();
    const QImage shown = view.displayImage();
    EXPECT_EQ(shown.size(), QSize(64, 64) * ratio);
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    // Each picture pixel becomes a square block of whole screen pixels.
    const int block = static_cast<int>(16 * ratio);
    // Pixel (block + 1, block + 1) lies inside picture pixel (1, 1), where 1 + 1 is even, so it is
    // red. Pixel (2 * block + 1, block + 1) lies inside (2, 1), where the sum is odd, so it is
    // white.
    EXPECT_EQ(shown.pixel(block + 1, block + 1), qRgb(200, 0, 0));
    EXPECT_EQ(shown.pixel(2 * block + 1, block + 1), qRgb(255, 255, 255));
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}

TEST_F(ImageViewTest, ClicksRaiseTheTwoNotifications) {
    int clicks = 0, seconds = 0;
    QObject::connect(&view, &ImageView::clicked, [&] { ++clicks; });
    QObject::connect(&view, &ImageView::secondPicked, [&] { ++seconds; });
    view.resize(64, 64);
    // Sends a press at logical point (5, 5) straight to the widget through sendEvent, without a
    // real mouse.
    const auto press = [&](Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    press(Qt::LeftButton);
    press(Qt::RightButton);
    press(Qt::LeftButton);
    // The two left presses raise clicked and the one right press raises secondPicked, so the
    // counts are 2 and 1.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seconds, 1);
}

TEST_F(ImageViewTest, SavesTheShownPictureAsAnIdenticalPng) {
    const Bitmap b = variedPicture(256, 256, 7);
    view.showPicture(qpath(writeBmp("p.bmp", b)));
    const fs::path png = folder.path() / "p.png";
    view.setSavePath(qpath(png));
    view.setSaveFormat(ImageView::kSaveFormatPng);
    QString error;
    ASSERT_TRUE(view.save(&error)) << error.toStdString();

    const auto bytes = test::readFile(png);
    ASSERT_GE(bytes.size(), 8u);
    // Bytes 1 to 3 of the written file must spell the PNG signature's letters.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // Decoding the saved PNG must give back the bitmap exactly, so the saving loses nothing.
    EXPECT_EQ(loadPicture(qpath(png)), asImage(b));

    // With format 0, save must fail.
    view.setSaveFormat(0);
    EXPECT_FALSE(view.save());
}

TEST_F(ImageViewTest, ConvertsBitmapsToIdenticalPngs) {
    std::vector<PngConversion> jobs;
    std::vector<Bitmap> pictures;
    for (int i = 0; i < 5; ++i) {
        // The fifth picture is 789 × 530, a size that is not a power of two, next to four 256 ×
        // 256 ones.
        pictures.push_back(i == 4 ? variedPicture(789, 530, 99) : variedPicture(256, 256, i + 1));
        const std::string name = "v (" + std::to_string(i) + ")";
        jobs.push_back({writeBmp(name + ".bmp", pictures.back()), folder.path() / (name + ".png")});
    }
    // Rows stored from the top (a negative height), with a width whose rows need padding.
    pictures.push_back(variedPicture(37, 5, 7));
    std::vector<std::uint8_t> topDown = encodeBmp(pictures.back());
    // Each 24-bit row is 37 * 3 = 111 bytes, rounded up to a multiple of 4, which is 112.
    const std::size_t stride = (37 * 3 + 3) & ~std::size_t{3};
    // BMP pixel rows begin after the 54-byte header. Swapping rows 0 with 4 and 1 with 3, while
    // row 2 stays, turns the bottom-up storage upside down.
    for (int y = 0; y < 2; ++y)
        std::swap_ranges(topDown.begin() + 54 + stride * y, topDown.begin() + 54 + stride * (y + 1),
                         topDown.begin() + 54 + stride * (4 - y));
    // Offset 22 holds the BMP height; -5 marks rows stored from the top, which now matches the
    // swapped order.
    writeLE32(&topDown[22], static_cast<std::uint32_t>(-5));
    test::writeFile(folder.path() / "top down.bmp", topDown);
    jobs.push_back({folder.path() / "top down.bmp", folder.path() / "top down.png"});
    // Grey throughout: written as a grey PNG.
    pictures.push_back(Bitmap(30, 20, rgb(90, 90, 90)));
    // The line is also grey, so every pixel has equal red, green and blue.
    pictures.back().line(0, 0, 29, 19, rgb(200, 200, 200));
    jobs.push_back({writeBmp("grey.bmp", pictures.back()), folder.path() / "grey.png"});
    // Not a bitmap of ours at all: Qt decodes it.
    pictures.push_back(variedPicture(40, 30, 8));
    // A PNG written by Qt is used as a source to check that conversion also accepts files that are
    // not BMP.
    ASSERT_TRUE(savePng(asImage(pictures.back()), qpath(folder.path() / "source.png")));
    jobs.push_back({folder.path() / "source.png", folder.path() / "from png.png"});

    const auto results = convertBitmapsToPng(jobs);
    ASSERT_EQ(results.size(), jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // An empty string in results means that the job at that index succeeded.
        EXPECT_EQ(results[i], "") << i;
        EXPECT_EQ(loadPicture(qpath(jobs[i].png)), asImage(pictures[i])) << i;
        EXPECT_TRUE(fs::exists(jobs[i].bitmap)) << "the converter leaves the bitmap";
    }
}

// Any name the system allows: bytes that are not valid text, and a name as long as a folder
// allows once ".png" is added.
TEST_F(ImageViewTest, ConvertsUnderAnyNameTheSystemAllows) {
    const std::string notText = "Tak\xe9 \xff\xfe (a)";
    // 255 - 4 leaves room for the 4-byte ".bmp" or ".png", so the full name is 255 bytes long.
    const std::string longest(255 - 4, 'n');
    for (const std::string& name : {notText, longest}) {
        const Bitmap b = variedPicture(32, 32, 5);
        const fs::path png = folder.path() / (name + ".png");
        // Each name is converted on its own in a single-job call.
        const auto results = convertBitmapsToPng({{writeBmp(name + ".bmp", b), png}});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], "") << name.size();
        EXPECT_EQ(loadPicture(png), asImage(b)) << name.size();
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
    // Two bitmaps and their two PNGs make exactly 4 entries, so no temporary file is left behind.
    EXPECT_EQ(names.size(), 4u) << "nothing but the bitmaps and their PNGs";
    // Shown, the undecodable bytes become replacement characters.
    EXPECT_EQ(displayTextOfName(notText), QString::fromUtf8("Tak\uFFFD \uFFFD\uFFFD (a)"));
}

TEST_F(ImageViewTest, FailedConversionsLeaveNoFileAtThePngPath) {
    const fs::path good = writeBmp("good.bmp", variedPicture(16, 16));
    test::writeFile(folder.path() / "broken.bmp", {'B', 'M', 1, 2, 3});
    fs::create_directories(folder.path() / "taken.png" / "inside"); // a folder where the PNG should go
    test::writeFile(folder.path() / "old.png", {'o', 'l', 'd'});

    // The first five jobs each fail for a separate reason: a missing source, a missing output
    // folder, a broken bitmap, a folder standing at the output path, and a missing source aimed at
    // an existing file. Only the last one succeeds.
    const std::vector<PngConversion> jobs{
        {folder.path() / "missing.bmp", folder.path() / "missing.png"},
        {good, folder.path() / "no folder" / "good.png"},
        {folder.path() / "broken.bmp", folder.path() / "broken.png"},
        {good, folder.path() / "taken.png"},
        {folder.path() / "missing.bmp", folder.path() / "old.png"},
        {good, folder.path() / "good.png"},
    };
    const auto results = convertBitmapsToPng(jobs);
    ASSERT_EQ(results.size(), jobs.size());
    // Every job except the last must report a non-empty error.
    for (std::size_t i = 0; i + 1 < jobs.size(); ++i) EXPECT_NE(results[i], "") << i;
    EXPECT_EQ(results.back(), "");

    EXPECT_FALSE(fs::exists(folder.path() / "missing.png"));
    // The converter must not create a missing output folder.
    EXPECT_FALSE(fs::exists(folder.path() / "no folder"));
    EXPECT_FALSE(fs::exists(folder.path() / "broken.png"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken.png"));
    // A failed job must leave an existing file at the PNG path unchanged.
    EXPECT_EQ(test::readFile(folder.path() / "old.png"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // Nothing half-written is left behind under another name either.
    EXPECT_EQ(fileNames(folder.path()),
              (std::vector<std::string>{"broken.bmp", "good.bmp", "good.png", "old.png", "taken.png"}));
}
