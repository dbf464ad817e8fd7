#pragma once

#include <filesystem>
#include <memory>

namespace quenmoor {

struct PngRows;

// One conversion of a saved bitmap into a PNG file of the same picture.
struct PngConversion {
    std::filesystem::path bitmap;
    std::filesystem::path png;
    // The scan lines of the picture as it was saved, when the saver kept them: the converter then
    // makes the PNG from them instead of reading the bitmap back.
    std::shared_ptr<const PngRows> rows = nullptr;
};

} // namespace quenmoor
