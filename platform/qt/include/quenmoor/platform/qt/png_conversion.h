#pragma once

#include "quenmoor/platform/picture_conversion.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quenmoor {

// Converts each bitmap into a PNG file of the same pixels through the image view, using both
// cores; a PNG appears at its path only once complete (written under a temporary name, then
// renamed). Returns, per job in order, the empty text on success or why it failed.
std::vector<std::string> convertBitmapsToPng(const std::vector<PngConversion>& jobs);
// The same on the calling thread alone: for callers that keep the other cores busy themselves.
std::vector<std::string> convertBitmapsToPngOnThisThread(const std::vector<PngConversion>& jobs);

} // namespace quenmoor
