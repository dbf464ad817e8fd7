#include "quenmoor/platform/png_writer.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_deflate.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>
#include <memory>

namespace quenmoor {

namespace {

void putBigEndian32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Closes a chunk whose length, type and data stand at `chunk`: its CRC-32 over type and data follows.
void sealChunk(std::uint8_t* chunk, std::uint32_t length) {
    putBigEndian32(chunk, length);
    putBigEndian32(chunk + 8 + length, libdeflate_crc32(0, chunk + 4, 4 + std::size_t{length}));
}

} // namespace

PngRows::PngRows(int width, int height)
    : width(width), height(height), bytes((1 + 3 * static_cast<std::size_t>(width)) * height, 0) {}

std::optional<PngRows> pngRowsOfBmp(std::span<const std::uint8_t> in) {
    if (in.size() < 54 || in[0] != 'B' || in[1] != 'M') return std::nullopt;
    const std::uint32_t offset = readLE32(&in[10]);
    const std::uint32_t headerSize = readLE32(&in[14]);
    const auto width = static_cast<std::int32_t>(readLE32(&in[18]));
    const auto rawHeight = static_cast<std::int32_t>(readLE32(&in[22]));
    if (headerSize < 40 || readLE16(&in[26]) != 1 || readLE16(&in[28]) != 24 || readLE32(&in[30]) != 0)
        return std::nullopt;
    if (width <= 0 || width > 65535 || rawHeight == 0 || rawHeight > 65535 || rawHeight < -65535)
        return std::nullopt;
    const int height = rawHeight > 0 ? rawHeight : -rawHeight;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    if (offset < 54 || offset > in.size() || (in.size() - offset) / stride < static_cast<std::size_t>(height))
        return std::nullopt;

    PngRows rows(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from =
            in.data() + offset + stride * static_cast<std::size_t>(rawHeight > 0 ? height - 1 - y : y);
        std::uint8_t* to = rows.row(y);
        // Four bytes at a time but for a row's last pixel; the fourth is overwritten by the next.
        int x = 0;
        for (; x + 1 < width; ++x, from += 3, to += 3) {
            std::uint32_t word;
            std::memcpy(&word, from, 4);
            // Blue, green, red, next in memory become red, green, blue, 0.
            word = std::endian::native == std::endian::little ? __builtin_bswap32(word) >> 8
                                                              : __builtin_bswap32(word) << 8;
            std::memcpy(to, &word, 4);
        }
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
    packGreyRows(rows);
    return rows;
}

PngRows pngRowsOf(const Bitmap& picture) {
    PngRows rows(picture.width(), picture.height());
    const Colour* from = picture.pixels().data();
    for (int y = 0; y < rows.height; ++y) {
        std::uint8_t* to = rows.row(y);
        int x = 0;
        if constexpr (std::endian::native == std::endian::little)
            // Red, green, blue, 0 in memory; the 0 is overwritten by the next pixel.
            for (; x + 1 < rows.width; ++x, to += 3) std::memcpy(to, from++, 4);
        for (; x < rows.width; ++x, to += 3) {
            const Colour c = *from++;
            to[0] = static_cast<std::uint8_t>(redOf(c));
            to[1] = static_cast<std::uint8_t>(greenOf(c));
            to[2] = static_cast<std::uint8_t>(blueOf(c));
        }
    }
    packGreyRows(rows);
    return rows;
}

void packGreyRows(PngRows& rows) {
    if (rows.channels != 3) return;
    const std::size_t pixels = static_cast<std::size_t>(rows.width) * rows.height;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* p = rows.row(y);
        for (int x = 0; x < rows.width; ++x, p += 3)
            if (p[0] != p[1] || p[0] != p[2]) return;
    }
    // Packed forward in place: a grey row never reaches past the start of the colour row it is
    // read from.
    std::uint8_t* to = rows.bytes.data();
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* from = rows.row(y);
        *to++ = 0;
        for (int x = 0; x < rows.width; ++x, from += 3) *to++ = *from;
    }
    rows.channels = 1;
    rows.bytes.resize(pixels + static_cast<std::size_t>(rows.height));
}

std::vector<std::uint8_t> encodePng(const PngRows& rows) {
    const std::size_t bound = zlibCompressRunsBound(rows.bytes.size());
    // Signature, IHDR (12 + 13), IDAT (12 + data), IEND (12); the data is deflated in place.
    constexpr std::size_t kDataAt = 8 + 25 + 8;
    // Left uninitialised: most of the bound is never written, and clearing it costs more than
    // copying out what was.
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kDataAt + bound + 4 + 12]);
    std::uint8_t* const png = buffer.get();
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memcpy(png, kSignature, 8);

    std::uint8_t* header = png + 8;
    std::memcpy(header + 4, "IHDR", 4);
    putBigEndian32(header + 8, static_cast<std::uint32_t>(rows.width));
    putBigEndian32(header + 12, static_cast<std::uint32_t>(rows.height));
    // 8 bits, RGB or grey, deflate, standard filters, no interlace.
    const std::uint8_t form[5] = {8, static_cast<std::uint8_t>(rows.channels == 1 ? 0 : 2), 0, 0, 0};
    std::memcpy(header + 16, form, 5);
    sealChunk(header, 13);

    std::uint8_t* data = png + 8 + 25;
    std::memcpy(data + 4, "IDAT", 4);
    // Repeats of the previous pixel and of the pixel above: the runs our pictures are made of.
    const std::size_t above = rows.rowBytes();
    const std::size_t deflated = zlibCompressRuns(rows.bytes, static_cast<std::size_t>(rows.channels),
                                                  above <= 32768 ? above : 0, png + kDataAt);
    sealChunk(data, static_cast<std::uint32_t>(deflated));

    std::uint8_t* end = data + 12 + deflated;
    std::memcpy(end + 4, "IEND", 4);
    sealChunk(end, 0);
    return std::vector<std::uint8_t>(png, end + 12);
}

} // namespace quenmoor
