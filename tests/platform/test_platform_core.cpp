// The Qt-free platform library: drawing surfaces and bitmap files, file helpers and listings, the
// installed layout, WAV headers, the pinned random generator and the windows' scale.

#include "quenmoor/platform/bitmap.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/random.h"
#include "quenmoor/platform/wav_header.h"
#include "quenmoor/platform/window_scale.h"

#include "test_support.h"
#include "unprivileged_child.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;
using namespace quenmoor;
using quenmoor::test::TempFolder;

namespace {

// Turns text into its bytes, one byte per char, for comparing file contents.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(Bitmap, MergeOrsAndCopyReplaces) {
    Bitmap b(4, 4, rgb(1, 2, 3));
    b.setPixel(1, 1, rgb(16, 32, 64));
    EXPECT_EQ(b.pixel(1, 1), rgb(16, 32, 64));
    b.setDrawMode(DrawMode::Merge);
    b.setPixel(1, 1, rgb(1, 2, 3));
    // Merge ORs each channel: 16|1 = 17, 32|2 = 34, 64|3 = 67.
    EXPECT_EQ(b.pixel(1, 1), rgb(17, 34, 67));
    b.fillBox(0, 0, 3, 3, 0); // merging black changes nothing
    EXPECT_EQ(b.pixel(1, 1), rgb(17, 34, 67));
    // The box from (0, 0) to (3, 3) covers the whole 4×4 surface, yet (3, 3) keeps its fill
    // because ORing with zero leaves any colour as it is.
    EXPECT_EQ(b.pixel(3, 3), rgb(1, 2, 3));
    b.setDrawMode(DrawMode::Copy);
    // In Copy mode the same box overwrites every pixel with 0, and the result equals a fresh
    // Bitmap(4, 4), so a surface made without a colour starts at 0.
    b.fillBox(0, 0, 3, 3, 0);
    EXPECT_EQ(b, Bitmap(4, 4));
}

TEST(Bitmap, DrawingIsClippedAndBoxesIncludeBothCorners) {
    Bitmap b(5, 4);
    // Both points lie one pixel outside the 5×4 surface, so nothing changes; reading outside it
    // returns 0 instead of failing.
    b.setPixel(-1, 0, rgb(255, 0, 0));
    b.setPixel(5, 0, rgb(255, 0, 0));
    EXPECT_EQ(b, Bitmap(5, 4));
    EXPECT_EQ(b.pixel(9, 9), 0u);

    b.fillBox(3, 2, 1, 1, rgb(0, 255, 0)); // corners given in either order
    int lit = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) lit += b.pixel(x, y) != 0;
    // Corners (3, 2) and (1, 1) give x 1..3 by y 1..2, both ends included: 3 × 2 = 6 pixels.
    EXPECT_EQ(lit, 6);
    EXPECT_EQ(b.pixel(1, 1), rgb(0, 255, 0));
    EXPECT_EQ(b.pixel(3, 2), rgb(0, 255, 0));

    Bitmap c(3, 3);
    // A box far larger than the surface is clipped to it and fills all nine pixels.
    c.fillBox(-10, -10, 10, 10, rgb(9, 9, 9));
    EXPECT_EQ(c, Bitmap(3, 3, rgb(9, 9, 9)));
}

TEST(Bitmap, LinesIncludeBothEndPoints) {
    struct Case {
        int x0, y0, x1, y1;
        int pixels;
    };
    // A line lights one pixel per step along its longer axis plus one: (0,0)–(7,3) lights 8,
    // (2,7)–(2,1) lights 7, and a line from a point to itself lights 1.
    const Case cases[] = {{0, 0, 7, 0, 8}, {2, 7, 2, 1, 7}, {0, 0, 7, 7, 8},
                          {7, 0, 0, 7, 8}, {0, 0, 7, 3, 8}, {4, 4, 4, 4, 1}};
    for (const Case& c : cases) {
        Bitmap b(8, 8);
        b.line(c.x0, c.y0, c.x1, c.y1, rgb(255, 255, 255));
        int lit = 0;
        for (Colour p : b.pixels()) lit += p != 0;
        EXPECT_EQ(lit, c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_NE(b.pixel(c.x0, c.y0), 0u);
        EXPECT_NE(b.pixel(c.x1, c.y1), 0u);
    }
    Bitmap clipped(4, 4);
    // The line runs from x = -5 to x = 10; clipping keeps x 0..3 of row 1.
    clipped.line(-5, 1, 10, 1, rgb(1, 1, 1));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(clipped.pixel(x, 1), rgb(1, 1, 1));
}

TEST(Bitmap, BlitCopiesAndClips) {
    Bitmap source(2, 2, rgb(5, 5, 5));
    Bitmap target(3, 3, rgb(1, 0, 0));
    target.setDrawMode(DrawMode::Merge);
    // The 2×2 source placed at (2, -1) covers x 2..3 and y -1..0, so only target pixel (2, 0) lies
    // inside; every other target pixel keeps its red.
    target.blit(source, 2, -1);
    EXPECT_EQ(target.pixel(2, 0), rgb(5, 5, 5)); // copied, not merged
    EXPECT_EQ(target.pixel(2, 1), rgb(1, 0, 0));
    EXPECT_EQ(target.pixel(1, 0), rgb(1, 0, 0));
}

TEST(BitmapFile, IsA24BitBottomUpWindowsBitmap) {
    Bitmap b(5, 3); // 15 bytes a row, padded to 16
    b.setPixel(0, 0, rgb(10, 20, 30));
    b.setPixel(4, 2, rgb(200, 100, 50));
    const auto bytes = encodeBmp(b);
    // 54 header bytes plus 3 rows of 16.
    ASSERT_EQ(bytes.size(), 54u + 16u * 3u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(readLE32(&bytes[2]), bytes.size());
    EXPECT_EQ(readLE32(&bytes[10]), 54u);
    EXPECT_EQ(readLE32(&bytes[18]), 5u);
    EXPECT_EQ(readLE32(&bytes[22]), 3u);
    EXPECT_EQ(readLE16(&bytes[28]), 24u);
    // The top row comes last, blue first; the bottom-right pixel ends the first stored row.
    EXPECT_EQ(bytes[54 + 32 + 0], 30);
    EXPECT_EQ(bytes[54 + 32 + 1], 20);
    EXPECT_EQ(bytes[54 + 32 + 2], 10);
    // The top row is the third stored row, 2 × 16 = 32 bytes into the pixel data; the bottom-right
    // pixel (4, 2) starts 4 × 3 = 12 bytes into the first stored row, so 50 is its blue and 200
    // its red.
    EXPECT_EQ(bytes[54 + 12], 50);
    EXPECT_EQ(bytes[54 + 14], 200);
}

TEST(BitmapFile, SavesAndLoadsThePicture) {
    TempFolder folder;
    Bitmap b(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) b.setPixel(x, y, rgb(x * 30, y * 50, (x + y) * 10));
    saveBmp(b, folder.path() / "p.bmp");
    EXPECT_EQ(loadBmp(folder.path() / "p.bmp"), b);

    // A top-down 32-bit picture loads too.
    std::vector<std::uint8_t> topDown = encodeBmp(Bitmap(1, 1));
    // The header of an encoded 1×1 picture is reused: the pixel area becomes two rows of 4 bytes,
    // a height of -2 marks the rows as stored top-down, and the bit count is set to 32.
    topDown.resize(54 + 8);
    writeLE32(&topDown[22], static_cast<std::uint32_t>(-2));
    writeLE16(&topDown[28], 32);
    // Each 32-bit pixel is blue, green, red and a fourth byte, so 1, 2, 3 loads as rgb(3, 2, 1) in
    // the top row.
    const std::uint8_t pixels[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    std::copy(pixels, pixels + 8, topDown.begin() + 54);
    test::writeFile(folder.path() / "t.bmp", topDown);
    const Bitmap t = loadBmp(folder.path() / "t.bmp");
    ASSERT_EQ(t.height(), 2);
    EXPECT_EQ(t.pixel(0, 0), rgb(3, 2, 1));
    EXPECT_EQ(t.pixel(0, 1), rgb(6, 5, 4));
}

TEST(BitmapFile, RefusesWhatIsNotABitmapItCanRead) {
    TempFolder folder;
    auto whole = encodeBmp(Bitmap(8, 8, rgb(1, 2, 3)));
    // An 8×8 24-bit file is 54 + 8 × 24 = 246 bytes, so 100 bytes cut its pixel rows; an 8-bit
    // depth is refused, and a pixel offset near 4 GiB points past the end of the file.
    std::vector<std::vector<std::uint8_t>> bad{
        {}, bytesOf("BM not really"), {whole.begin(), whole.begin() + 100}, // pixel rows cut short
    };
    auto eightBit = whole;
    writeLE16(&eightBit[28], 8);
    bad.push_back(eightBit);
    auto hugeOffset = whole;
    writeLE32(&hugeOffset[10], 0xFFFFFFF0u);
    bad.push_back(hugeOffset);
    for (const auto& bytes : bad) {
        test::writeFile(folder.path() / "bad.bmp", bytes);
        EXPECT_THROW(loadBmp(folder.path() / "bad.bmp"), FileError) << bytes.size();
    }
    EXPECT_THROW(loadBmp(folder.path() / "missing.bmp"), FileError);
}

TEST(Files, ReadsAndWritesAtOffsets) {
    TempFolder folder;
    const fs::path path = folder.path() / "f.bin";
    writeBytesAt(path, 2, bytesOf("xy")); // created, the gap filled with zeros
    EXPECT_EQ(readWholeFile(path), (std::vector<std::uint8_t>{0, 0, 'x', 'y'}));
    writeBytesAt(path, 1, bytesOf("A"));
    EXPECT_EQ(readWholeFile(path), (std::vector<std::uint8_t>{0, 'A', 'x', 'y'})); // not truncated
    // Asking for 10 bytes at offset 2 of a 4-byte file returns the 2 that exist; at or past the
    // end the result is empty, while a missing file throws.
    EXPECT_EQ(readBytesAt(path, 2, 10), bytesOf("xy"));
    EXPECT_TRUE(readBytesAt(path, 4, 1).empty());
    EXPECT_TRUE(readBytesAt(path, 1000, 1).empty());
    EXPECT_THROW(readBytesAt(folder.path() / "none", 0, 1), FileError);
}

TEST(Files, ErrorsNameTheOperationAndThePath) {
    TempFolder folder;
    // The parent folder does not exist, so creating the file fails and the error reports the
    // "create" step.
    const fs::path missing = folder.path() / "no such" / "file.txt";
    try {
        writeWholeFile(missing, bytesOf("x"));
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), missing);
        EXPECT_EQ(error.operation(), "create");
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos);
    }
    EXPECT_THROW(copyFileReplacing(folder.path() / "none", folder.path() / "copy"), FileError);
    // Deleting a file that is not there is not an error.
    EXPECT_NO_THROW(deleteFile(folder.path() / "none"));
}

TEST(Files, ListsVisibleFilesOfOneExtensionInNameOrder) {
    TempFolder folder;
    for (const char* name :
         {"b.wav", "A.WAV", "c.Wav", ".dot.wav", "secret.wav", "notes.txt", "wav", "x.wav.bak"})
        test::writeFile(folder.path() / name, {1});
    fs::create_directory(folder.path() / "folder.wav");
    // A dangling link sorted first must not end the listing.
    fs::create_symlink(folder.path() / "gone", folder.path() / "0 dangling.wav");
    test::writeFile(folder.path() / ".hidden", bytesOf("secret.wav\r\nnothing.wav\r\n"));
    // Only regular files ending in .wav, in any case, are listed; dot files, names in the .hidden
    // list, the folder named folder.wav, the dangling link, "wav" with no extension and x.wav.bak
    // are all left out.
    EXPECT_EQ(listFiles(folder.path(), ".wav"), (std::vector<std::string>{"A.WAV", "b.wav", "c.Wav"}));
    EXPECT_TRUE(listFiles(folder.path() / "missing", ".wav").empty());

    EXPECT_TRUE(isHidden(folder.path() / "secret.wav"));
    EXPECT_TRUE(isHidden(folder.path() / ".dot.wav"));
    EXPECT_FALSE(isHidden(folder.path() / "b.wav"));
    // The first call appends the name to .hidden with a plain \n and keeps the existing lines as
    // they were; the second call adds nothing.
    setHidden(folder.path() / "b.wav");
    setHidden(folder.path() / "b.wav");
    EXPECT_EQ(listFiles(folder.path(), ".wav"), (std::vector<std::string>{"A.WAV", "c.Wav"}));
    EXPECT_EQ(readWholeFile(folder.path() / ".hidden"), bytesOf("secret.wav\r\nnothing.wav\r\nb.wav\n"));
}

TEST(Files, ReadOnlyAndSubfolders) {
    TempFolder folder;
    test::writeFile(folder.path() / "r.wav", {1});
    EXPECT_FALSE(isReadOnly(folder.path() / "r.wav"));
    setReadOnly(folder.path() / "r.wav");
    EXPECT_TRUE(isReadOnly(folder.path() / "r.wav"));
    fs::create_directory(folder.path() / "one");
    fs::create_directory(folder.path() / "!source");
    fs::create_symlink(folder.path() / "gone", folder.path() / "dangling");
    fs::create_directory(folder.path() / ".staging");
    fs::create_directory(folder.path() / "listed hidden");
    setHidden(folder.path() / "listed hidden");
    // Sub-folders follow the same rules as files, so the dangling link, the dot folder and the
    // folder named in .hidden are left out; their order is not checked, hence the sort.
    auto subfolders = listSubfolders(folder.path());
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ(subfolders, (std::vector<std::string>{"!source", "one"}));
}

TEST(Files, AListingThatFailsSaysSoInsteadOfListingNothing) {
    TempFolder folder;
    test::writeFile(folder.path() / "file", {1});
    const fs::path notAFolder = folder.path() / "file";
    std::error_code error;
    // The overloads taking an error_code report a failure through it and return an empty list;
    // those without one throw FileError.
    EXPECT_TRUE(listFiles(notAFolder, ".wav", error).empty());
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_EQ(listingFailure(notAFolder, error),
              "Could not list the folder \"" + notAFolder.string() + "\": " + error.message());
    EXPECT_TRUE(listSubfolders(notAFolder, error).empty());
    EXPECT_EQ(error, std::errc::not_a_directory);
    EXPECT_THROW(listFiles(notAFolder, ".wav"), FileError);
    EXPECT_THROW(listSubfolders(notAFolder), FileError);

    // A missing folder is no failure, and a good listing clears an earlier error.
    EXPECT_TRUE(listFiles(folder.path() / "missing", ".wav", error).empty());
    EXPECT_FALSE(error);
    // This failed listing sets the error again, so the next line shows a good listing clearing it.
    listSubfolders(notAFolder, error);
    EXPECT_TRUE(listSubfolders(folder.path() / "missing", error).empty());
    EXPECT_FALSE(error);
}

TEST(Files, AnUnreadableFolderOrHiddenListIsAFailedListing) {
    TempFolder folder;
    const fs::path locked = folder.path() / "locked", open = folder.path() / "open";
    for (const fs::path& f : {locked, open}) {
        fs::create_directory(f);
        test::writeFile(f / "a.wav", {1});
    }
    test::writeFile(open / ".hidden", bytesOf("a.wav\n"));
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(open, fs::perms::all);
    fs::permissions(locked, fs::perms::none);
    fs::permissions(open / ".hidden", fs::perms::none);
    // The checks run in a separate unprivileged process, which returns its failures as bits; an
    // empty result means no such process could start.
    const std::optional<int> failed = test::runUnprivileged([&] {
        int failures = 0;
        std::error_code error;
        if (!listFiles(locked, ".wav", error).empty() || error != std::errc::permission_denied) failures |= 1;
        if (!listSubfolders(locked, error).empty() || error != std::errc::permission_denied) failures |= 2;
        // The list that hides a.wav cannot be read: a.wav is listed, and the listing says it failed.
        listFiles(open, ".wav", error);
        if (error != std::errc::permission_denied) failures |= 4;
        return failures;
    });
    // Permissions are restored before any skip or assertion, so the locked folder is readable
    // again whatever the outcome.
    fs::permissions(locked, fs::perms::owner_all);
    if (!failed) GTEST_SKIP() << "no unprivileged process could be started";
    EXPECT_EQ(*failed, 0)
        << "bit 1: files of the locked folder, 2: its sub-folders, 4: the unreadable .hidden";
}

TEST(InstalledLayout, CreatesWhatIsMissingAndKeepsTheUsersFiles) {
    TempFolder folder;
    const RootFolder root{folder.path()};
    ensureInstalledLayout(root);
    for (const fs::path& f : {root.waves(), root.ephemeral(), root.matrices(), root.source()})
        EXPECT_TRUE(fs::is_directory(f)) << f;
    const auto silence = readWholeFile(root.source() / "(silence32k).wav");
    // The silence template is a 44-byte header and 131072 data bytes, stereo at 32000 Hz.
    ASSERT_EQ(silence.size(), 44u + 131072u);
    EXPECT_EQ(readLE16(&silence[22]), 2u);
    EXPECT_EQ(readLE32(&silence[24]), 32000u);
    EXPECT_EQ(readLE32(&silence[40]), 131072u);
    EXPECT_TRUE(fs::exists(root.source() / "(voice32k).wav"));

    test::writeFile(root.source() / "visuals.txt", bytesOf("1b\r\n"));
    test::writeFile(root.source() / "device.cfg", bytesOf("Speakers\r\n\r\n"));
    // The caller's own files, made only where missing.
    test::writeFile(root.ephemeral() / "kept", bytesOf("mine"));
    // Each generator counts its calls; only the missing "made" file is generated, so the count
    // ends at 1 and "kept" keeps its bytes.
    int made = 0;
    const LayoutFile more[] = {{root.ephemeral() / "kept", [&] { return ++made, bytesOf("new"); }},
                               {root.ephemeral() / "made", [&] { return ++made, bytesOf("new"); }}};
    ensureInstalledLayout(root, more);
    EXPECT_EQ(readWholeFile(root.source() / "visuals.txt"), bytesOf("1b\r\n"));
    EXPECT_EQ(readWholeFile(root.source() / "device.cfg"), bytesOf("Speakers\r\n\r\n"));
    EXPECT_EQ(readWholeFile(root.ephemeral() / "kept"), bytesOf("mine"));
    EXPECT_EQ(readWholeFile(root.ephemeral() / "made"), bytesOf("new"));
    EXPECT_EQ(made, 1);
}

TEST(WavHeader, IsTheCanonical44Bytes) {
    const auto h = canonicalWavHeader(2, 32000, 16, 131072);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the data.
    EXPECT_EQ(readLE32(&h[4]), 36u + 131072u);
    EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(readLE32(&h[16]), 16u);
    EXPECT_EQ(readLE16(&h[20]), 1u);
    EXPECT_EQ(readLE16(&h[22]), 2u);
    EXPECT_EQ(readLE32(&h[24]), 32000u);
    // Bytes a second: 32000 × 2 channels × 16 bits / 8 = 128000; a block is 2 channels × 2 bytes =
    // 4.
    EXPECT_EQ(readLE32(&h[28]), 128000u);
    EXPECT_EQ(readLE16(&h[32]), 4u);
    EXPECT_EQ(readLE16(&h[34]), 16u);
    EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
    EXPECT_EQ(readLE32(&h[40]), 131072u);
    const auto phone = canonicalWavHeader(1, 6000, 8, 3);
    // One 8-bit channel at 6000 Hz: 6000 bytes a second, one byte a block.
    EXPECT_EQ(readLE32(&phone[28]), 6000u);
    EXPECT_EQ(readLE16(&phone[32]), 1u);
}

TEST(Random, StartsFromTheFixedSeed) {
    Random random;
    EXPECT_EQ(random.state(), 327680u);
    // Each draw returns the new state divided by 2^24 = 16777216, as the state after the fourth
    // draw shows.
    EXPECT_EQ(random.next(), 11837123.0f / 16777216.0f);
    EXPECT_EQ(random.next(), 8949370.0f / 16777216.0f);
    EXPECT_EQ(random.next(), 9722709.0f / 16777216.0f);
    EXPECT_EQ(random.next(), 4858052.0f / 16777216.0f);
    EXPECT_EQ(random.state(), 4858052u);
    // Always within [0, 1).
    for (int i = 0; i < 100000; ++i) {
        const float r = random.next();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(Random, SkipMovesOnAsThatManyDrawsWould) {
    for (const std::uint32_t start : {327680u, 0u, 0xFFFFFFu, 4858052u})
        for (const std::uint64_t n :
             {0ull, 1ull, 2ull, 3ull, 65536ull, 65536ull + 3 * 12345ull, 20000003ull}) {
            // For each start and count, skip(n) must land on the state that n calls of next()
            // reach, including counts past 65536.
            Random drawn(start), skipped(start);
            for (std::uint64_t i = 0; i < n; ++i) drawn.next();
            skipped.skip(n);
            EXPECT_EQ(skipped.state(), drawn.state()) << "from " << start << ", " << n << " draws";
        }
    // The generator runs through all 2^24 states before it repeats, so a skip of any multiple of
    // that comes back, and far beyond it only the remainder counts.
    Random random(4858052u), remainder(4858052u);
    random.skip(1ull << 24);
    EXPECT_EQ(random.state(), 4858052u);
    random.skip((1ull << 40) * 3 + 65539);
    remainder.skip(65539);
    EXPECT_EQ(random.state(), remainder.state());
}

TEST(WindowScale, TheLayoutShowsWholeAtTheSmallerRatio) {
    const struct {
        PixelExtent area;
        double scale;
        PixelExtent series; // a window for the harmonic series window's 700 × 384 at that scale
    } cases[] = {{{800, 600}, 1.0, {700, 384}},
                 {{1920, 1080}, 1.8, {1260, 692}},
                 {{1280, 1024}, 1.6, {1120, 615}},
                 {{1600, 1200}, 2.0, {1400, 768}},
                 {{10, 10}, 0.05, {35, 20}}};
    for (const auto& [area, scale, series] : cases) {
        // fitScale gives the smaller of the width and height ratios, and windowExtent rounds up:
        // 384 × 1.8 = 691.2 becomes 692, 384 × 1.6 = 614.4 becomes 615, and 384 × 0.05 = 19.2
        // becomes 20.
        EXPECT_DOUBLE_EQ(fitScale(kMainLayout, area), scale) << area.width;
        const PixelExtent window = windowExtent({700, 384}, fitScale(kMainLayout, area));
        EXPECT_EQ(window, series) << area.width;
        // Because the height was rounded up, its ratio is at least the scale, so fitting 700 × 384
        // into the window gives the width ratio and the same scale back, e.g. 1260 / 700 = 1.8.
        EXPECT_DOUBLE_EQ(fitScale({700, 384}, window), fitScale(kMainLayout, area)) << "shows at that scale";
    }
}
