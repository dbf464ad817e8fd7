#pragma once

#include <filesystem>

namespace quenmoor {

// One conversion of a saved bitmap into a PNG file of the same picture.
struct PngConversion {
    std::filesystem::path bitmap;
    std::filesystem::path png;
};

} // namespace quenmoor
