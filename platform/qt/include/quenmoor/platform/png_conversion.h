#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

struct PngJob {
    std::filesystem::path bitmap;
    std::filesystem::path png;
};

// Converts each bitmap into a PNG file of the same pixels through the image view, using both
// cores; a PNG appears at its path only once complete (written under a temporary name, then
// renamed). Returns, per job in order, the empty text on success or why it failed.
std::vector<std::string> convertBitmapsToPng(const std::vector<PngJob>& jobs);

} // namespace quenmoor
