#pragma once

#include "quenmoor/platform/root_folder.h"

#include <filesystem>
#include <string>

namespace quenmoor {

// The files of one voicing, each named after it: in its folder, name.vec (the complex spectrum,
// 32768 records), name.fft (the spectrum reduced to 8000 Hz, 8192 records), name.wav (the
// reinforcement noise) and the nine pictures "name (a).png" … "name (g).png", "name (p).png" and
// "name (q).png", which are bitmaps while a run builds them. Every writer and reader of a voicing
// names its files here.
struct VoicingFiles {
    std::filesystem::path folder; // where the files are: Matrices/name, or the staging folder of a run
    std::string name;

    // The voicing of that name as it is listed and loaded, in the root folder's Matrices.
    static VoicingFiles of(const RootFolder& root, const std::string& name) {
        return {root.matrices() / name, name};
    }

    std::filesystem::path spectrum() const { return file(".vec"); }
    std::filesystem::path reducedSpectrum() const { return file(".fft"); }
    std::filesystem::path noise() const { return file(".wav"); }
    // The picture of letter a..g, p or q: "name (letter).png", and its bitmap while it is built.
    std::filesystem::path picture(char letter) const { return file(pictureSuffix(letter, ".png")); }
    std::filesystem::path bitmap(char letter) const { return file(pictureSuffix(letter, ".bmp")); }

  private:
    std::filesystem::path file(const std::string& suffix) const { return folder / (name + suffix); }
    static std::string pictureSuffix(char letter, const char* extension) {
        return std::string(" (") + letter + ")" + extension;
    }
};

} // namespace quenmoor
