#include "quenmoor/platform/png_conversion.h"

namespace quenmoor {

// Placeholder until the image view is built.
std::vector<std::string> convertBitmapsToPng(const std::vector<PngJob>& jobs) {
    return std::vector<std::string>(jobs.size(), "PNG conversion is not available yet");
}

} // namespace quenmoor
