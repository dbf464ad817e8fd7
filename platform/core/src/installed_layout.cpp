#include "quenmoor/platform/installed_layout.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/wav_header.h"

#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// Shortcuts of the main window: a digit shows a picture, the shifted digit shows it transposed.
constexpr std::string_view kDefaultVisuals = "1a\r\n2b\r\n3c\r\n4d\r\n5e\r\n6f\r\n7p\r\n8q\r\n9g\r\n"
                                             "!A\r\n@B\r\n#C\r\n$D\r\n%E\r\n^F\r\n&P\r\n*Q\r\n";

void createIfMissing(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (fs::exists(path)) return;
    writeWholeFile(path, bytes);
}

std::vector<std::uint8_t> textBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

void ensureInstalledLayout(const RootFolder& root, std::span<const LayoutFile> more) {
    for (const fs::path& folder : {root.waves(), root.ephemeral(), root.matrices(), root.source()})
        if (!fs::is_directory(folder)) createFolder(folder);

    createIfMissing(root.source() / "(silence32k).wav", silentWavFile(2, 32000, 16, 131072));
    createIfMissing(root.source() / "(voice32k).wav", silentWavFile(1, 32000, 16, 0));
    createIfMissing(root.source() / "device.cfg", textBytes("\r\n\r\n"));
    createIfMissing(root.source() / "visuals.txt", textBytes(kDefaultVisuals));

    for (const LayoutFile& file : more)
        if (!fs::exists(file.path)) writeWholeFile(file.path, file.contents());
}

} // namespace quenmoor
