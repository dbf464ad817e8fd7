/*
 * Checks how bitmaps become PNG rows and PNG files. Rows come either straight from a Bitmap
 * (pngRowsOf) or from its BMP encoding (pngRowsOfBmp), and the two must agree. Each row starts
 * with a zero filter byte, followed by red, green and blue bytes per pixel, or by one byte per
 * pixel when every pixel is grey. The encoded PNG is then walked chunk by chunk: each CRC is
 * checked with libdeflate and the image data is inflated back to the rows. BMP files of a kind the
 * reader does not take must give no rows at all.
 */
#include "test_support.h"

#include "quenmoor/platform/bitmap.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/png_writer.h"

#include <libdeflate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// Red varies with the column, green with the row and blue with their product, so neighbouring
// pixels differ; pixel (2, 3), for example, is rgb(14, 39, 11).
Bitmap variedPicture(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.setPixel(x, y, rgb(x * 7 % 256, y * 13 % 256, (x * y + 5) % 256));
    return b;
}

// Builds the rows expected in colour, 1 + 3 * width bytes each, so a row 37 pixels wide takes 112
// bytes.
std::vector<std::uint8_t> rowsOf(const Bitmap& b) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < b.height(); ++y) {
        rows.push_back(0);
        for (int x = 0; x < b.width(); ++x) {
            const Colour c = b.pixel(x, y);
            rows.insert(rows.end(),
                        {static_cast<std::uint8_t>(redOf(c)), static_cast<std::uint8_t>(greenOf(c)),
                         static_cast<std::uint8_t>(blueOf(c))});
        }
    }
    return rows;
}

// PNG stores chunk lengths and CRCs most significant byte first.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The three pictures are an odd width, a single column, and one grey throughout, so the channel
// count is compared in both forms.
TEST(PngWriter, TakesTheRowsOfASurfaceAsItsBitmapFileHoldsThem) {
    Bitmap grey(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) grey.setPixel(x, y, rgb(30 * x + y, 30 * x + y, 30 * x + y));
    for (const Bitmap& picture : {variedPicture(37, 5), variedPicture(1, 3), grey}) {
        // ASSERT stops this test at once if the BMP reader refuses its own writer's file.
        const auto fromFile = pngRowsOfBmp(encodeBmp(picture));
        ASSERT_TRUE(fromFile);
        const PngRows rows = pngRowsOf(picture);
        EXPECT_EQ(rows.width, fromFile->width);
        EXPECT_EQ(rows.height, fromFile->height);
        EXPECT_EQ(rows.channels, fromFile->channels);
        EXPECT_EQ(rows.bytes, fromFile->bytes);
    }
}

TEST(PngWriter, ReadsTheRowsOfBottomUpAndTopDownBitmaps) {
    const Bitmap picture = variedPicture(37, 5); // rows padded to a multiple of four bytes
    const std::vector<std::uint8_t> bottomUp = encodeBmp(picture);
    std::vector<std::uint8_t> topDown(bottomUp);
    // Each pixel takes 3 bytes, so 37 * 3 = 111 bytes, padded to 112, the next multiple of four;
    // the pixel data starts at byte 54, after the BMP file and info headers.
    const std::size_t stride = 112;
    // A bottom-up file stores the lowest row first, so copying file row 4 - y into slot y puts the
    // rows in top-to-bottom order.
    for (int y = 0; y < 5; ++y)
        std::copy_n(bottomUp.begin() + 54 + stride * (4 - y), stride, topDown.begin() + 54 + stride * y);
    // The height field at offset 22 is signed, and a negative height marks rows stored top-down.
    writeLE32(&topDown[22], static_cast<std::uint32_t>(-5));

    for (const std::vector<std::uint8_t>& file : {bottomUp, topDown}) {
        const auto rows = pngRowsOfBmp(file);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->width, 37);
        EXPECT_EQ(rows->height, 5);
        // Both layouts must give the same top-to-bottom rows.
        EXPECT_EQ(rows->bytes, rowsOf(picture));
    }
}

TEST(PngWriter, LeavesOtherPicturesToAnotherReader) {
    const std::vector<std::uint8_t> good = encodeBmp(variedPicture(8, 4));
    // Copies the good file and overwrites one little-endian field of 2 or 4 bytes, so each entry
    // below differs from a readable file in a single place.
    const auto changed = [&](std::size_t at, std::uint32_t value, int bytes) {
        std::vector<std::uint8_t> file = good;
        if (bytes == 4)
            writeLE32(&file[at], value);
        else
            writeLE16(&file[at], static_cast<std::uint16_t>(value));
        return file;
    };
    const std::vector<std::vector<std::uint8_t>> others = {
        {},
        {good.begin(), good.end() - 1},  // a row short
        changed(0, 'P' | 'M' << 8, 2),   // not a bitmap
        changed(28, 32, 2),              // 32 bits a pixel
        changed(30, 1, 4),               // run-length compressed
        changed(18, 0, 4),               // no width
        changed(10, good.size() + 1, 4), // pixels past the end
    };
    // The index is printed so that a failure names the case.
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_FALSE(pngRowsOfBmp(others[i])) << i;
}

TEST(PngWriter, EncodesChunksWhoseDataInflatesToTheRows) {
    const Bitmap picture = variedPicture(300, 41);
    const auto rows = pngRowsOfBmp(encodeBmp(picture));
    ASSERT_TRUE(rows);
    const std::vector<std::uint8_t> png = encodePng(*rows);

    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::vector<std::string> types;
    std::vector<std::uint8_t> header, data;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 + length;
    // the walk stops when fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian32(&png[at]);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        // The CRC covers the type and the data but not the length field.
        EXPECT_EQ(bigEndian32(&png[at + 8 + length]), libdeflate_crc32(0, &png[at + 4], 4 + length)) << type;
        const auto body = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        (type == "IHDR" ? header : data).insert((type == "IHDR" ? header : data).end(), body, body + length);
        types.push_back(type);
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // 300 is 1 * 256 + 44 in the big-endian width, then height 41, bit depth 8, colour type 2 for
    // RGB, and zero compression, filter and interlace methods.
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0, 0, 1, 44, 0, 0, 0, 41, 8, 2, 0, 0, 0}));

    // With a null size pointer, libdeflate succeeds only if the stream inflates to exactly this
    // many bytes.
    std::vector<std::uint8_t> inflated(rows->bytes.size());
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    const auto result =
        libdeflate_zlib_decompress(d, data.data(), data.size(), inflated.data(), inflated.size(), nullptr);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    EXPECT_EQ(inflated, rows->bytes);
}

TEST(PngWriter, PacksAPictureWhoseEveryPixelIsGreyIntoGreyRows) {
    Bitmap grey(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) grey.setPixel(x, y, rgb(40 * y + x, 40 * y + x, 40 * y + x));
    const auto rows = pngRowsOfBmp(encodeBmp(grey));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->channels, 1);
    EXPECT_EQ(rows->bytes,
              (std::vector<std::uint8_t>{0, 0, 1, 2, 3, 4, 0, 40, 41, 42, 43, 44, 0, 80, 81, 82, 83, 84}));
    // The 8-byte signature, then 8 bytes of IHDR length and type, then width 4, height 4 and bit
    // depth 1, so the colour type is byte 25.
    EXPECT_EQ(encodePng(*rows)[8 + 8 + 9], 0) << "colour type grey";

    // A single pixel whose blue differs by one is enough to keep all three channels.
    grey.setPixel(4, 2, rgb(84, 84, 85)); // one pixel off grey: the picture stays in colour
    const auto colour = pngRowsOfBmp(encodeBmp(grey));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->channels, 3);
    EXPECT_EQ(colour->bytes, rowsOf(grey));
}

} // namespace
