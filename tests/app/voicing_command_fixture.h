#pragma once

// A root folder holding one voicing, "Low C", whose spectrum file the commands read: bin 1 at the
// peak (phase 0), bin 12 at half of it (3 + 4i), bin 24 a tenth (negative real) and bin 448, at
// 437.5 Hz, a little above a tenth.

#include "quenmoor/analysis/complex.h"

#include "test_support.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quenmoor::test {

class VoicingCommandTest : public ::testing::Test {
  protected:
    VoicingCommandTest() {
        spectrum[2] = {0, 10};
        spectrum[13] = {3, 4};
        spectrum[25] = {-1, 0};
        spectrum[449] = {-1, 0.5};
        std::vector<std::uint8_t> vec(32768 * 16);
        std::memcpy(vec.data(), &spectrum[1], vec.size());
        std::filesystem::create_directories(temp.root().matrices() / "Low C");
        writeFile(temp.root().matrices() / "Low C" / "Low C.vec", vec);
    }

    std::string fileText(const std::filesystem::path& file) const {
        const std::vector<std::uint8_t> bytes = readFile(file);
        return {bytes.begin(), bytes.end()};
    }

    TempRoot temp;
    std::vector<Complex> spectrum = std::vector<Complex>(32769);
    std::string root = temp.root().root.string();
};

} // namespace quenmoor::test
