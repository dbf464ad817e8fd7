/*
 * Names the rendering files and lists one per letter and divisor, each paired with a maker of a
 * silent stereo 16-bit 32000 Hz wave whose data size matches that divisor's value count.
 */
#include "quenmoor/rendering/rendering_files.h"

#include "quenmoor/platform/wav_header.h"

#include <cstdint>

namespace quenmoor {

std::string renderingFileName(char letter, const char* divisorText) {
    return std::string("device_") + letter + "32k.dv" + divisorText;
}

std::vector<LayoutFile> renderingLayoutFiles(const RootFolder& root) {
    std::vector<LayoutFile> files;
    for (char letter : kRenderingLetters) {
        for (std::size_t d = 0; d < kDivisorTexts.size(); ++d) {
            // Each 16-bit value takes two bytes, so 1000 values give 2000 data bytes.
            const auto dataBytes = static_cast<std::uint32_t>(kDivisorValueCounts[d]) * 2;
            files.push_back({root.ephemeral() / renderingFileName(letter, kDivisorTexts[d]),
                             [dataBytes] { return silentWavFile(2, 32000, 16, dataBytes); }, true});
        }
    }
    return files;
}

} // namespace quenmoor
