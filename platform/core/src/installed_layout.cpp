#include "quenmoor/platform/installed_layout.h"

#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Shortcuts of the main window: a digit shows a picture, the shifted digit shows it transposed.
constexpr std::string_view kDefaultVisuals = "1a\r\n2b\r\n3c\r\n4d\r\n5e\r\n6f\r\n7p\r\n8q\r\n9g\r\n"
                                             "!A\r\n@B\r\n#C\r\n$D\r\n%E\r\n^F\r\n&P\r\n*Q\r\n";

constexpr std::uint32_t kVoicingTemplateData = 131072;

using WavHeader = std::array<std::uint8_t, 44>;

void createIfMissing(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (fs::exists(path)) return;
    writeWholeFile(path, bytes);
}

// Whether the file is exactly size bytes long and starts with one of the headers. A file that
// cannot be read throws: it is not ours to replace unseen.
bool wavFileMatches(const fs::path& path, std::uintmax_t size, std::initializer_list<WavHeader> headers) {
    std::error_code ec;
    const std::uintmax_t actual = fs::file_size(path, ec);
    if (ec || actual != size) return false;
    const std::vector<std::uint8_t> head = readBytesAt(path, 0, 44);
    return std::any_of(headers.begin(), headers.end(), [&](const WavHeader& h) {
        return head.size() == h.size() && std::equal(h.begin(), h.end(), head.begin());
    });
}

WavHeader headerOf(const std::vector<std::uint8_t>& bytes) {
    WavHeader header{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), header.size()), header.begin());
    return header;
}

void rewriteUnlessMatching(const fs::path& path, std::initializer_list<WavHeader> headers,
                           const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (fs::exists(path, ec) && wavFileMatches(path, bytes.size(), headers)) return;
    writeWholeFile(path, bytes);
}

std::vector<std::uint8_t> textBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

fs::path ensureVoicingTemplate(const RootFolder& root) {
    const fs::path path = root.source() / "(silence32k).wav";
    rewriteUnlessMatching(path,
                          {canonicalWavHeader(2, 32000, 16, kVoicingTemplateData),
                           canonicalWavHeader(2, 8000, 16, kVoicingTemplateData)},
                          silentWavFile(2, 32000, 16, kVoicingTemplateData));
    return path;
}

void ensureInstalledLayout(const RootFolder& root, std::span<const LayoutFile> more) {
    for (const fs::path& folder : {root.waves(), root.ephemeral(), root.matrices(), root.source()})
        if (!fs::is_directory(folder)) createFolder(folder);
    // What a program killed halfway through writing a file left behind.
    for (const fs::path& folder : {root.waves(), root.completed(), root.ephemeral(), root.source()})
        sweepStaleTemporaries(folder);

    // One bad file must not keep the others from being made right.
    std::vector<std::string> failures;
    const auto attempt = [&](const auto& step) {
        try {
            step();
        } catch (const FileError& e) {
            failures.push_back(e.what());
        }
    };
    attempt([&] { ensureVoicingTemplate(root); });
    attempt([&] {
        // Any length of "voice" data will do for the recorder; only the header must say so.
        const fs::path path = root.source() / "(voice32k).wav";
        std::error_code ec;
        const std::uintmax_t size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
        const auto dataBytes =
            static_cast<std::uint32_t>(!ec && size >= 44 && size < (1ull << 32) ? size - 44 : 0);
        if (fs::exists(path, ec) && wavFileMatches(path, size, {canonicalWavHeader(1, 32000, 16, dataBytes)}))
            return;
        writeWholeFile(path, silentWavFile(1, 32000, 16, 0));
    });
    attempt([&] { createIfMissing(root.source() / "device.cfg", textBytes("\r\n\r\n")); });
    attempt([&] { createIfMissing(root.source() / "visuals.txt", textBytes(kDefaultVisuals)); });
    for (const LayoutFile& file : more)
        attempt([&] {
            // Contents are made only when needed: they may be costly.
            if (!file.checked) {
                if (!fs::exists(file.path)) writeWholeFile(file.path, file.contents());
                return;
            }
            const std::vector<std::uint8_t> bytes = file.contents();
            rewriteUnlessMatching(file.path, {headerOf(bytes)}, bytes);
        });
    if (failures.empty()) return;
    std::string reasons = failures.front();
    if (failures.size() > 1) reasons += " (and " + std::to_string(failures.size() - 1) + " more)";
    throw FileError("prepare the support files in", root.root, reasons);
}

} // namespace quenmoor
