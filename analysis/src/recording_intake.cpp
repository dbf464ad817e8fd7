#include "quenmoor/analysis/recording_intake.h"

#include "quenmoor/platform/files.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// The characters a voicing name may not hold: they would make it a path or hide its extension.
constexpr std::string_view kRemovedCharacters = "\\/:*?<>|,.";

// Reads a little-endian field of width bytes at offset; the bytes the file does not hold read 0,
// so a field cut short by the end of the file reads 0 as a whole.
std::uint32_t fieldAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t width) {
    if (offset + width > bytes.size()) return 0;
    return width == 2 ? readLE16(&bytes[offset]) : readLE32(&bytes[offset]);
}

std::vector<std::int16_t> voiceSamples(const std::uint8_t* data, std::size_t bytes) {
    std::vector<std::int16_t> samples(bytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(readLE16(data + 2 * i));
    return samples;
}

// 6000 Hz 8-bit to 32000 Hz 16-bit: scale to a peak of 32000, upsample by 16 with linear
// interpolation and halving, keep every third value. Every step is single precision.
std::vector<std::int16_t> phoneSamples(const std::uint8_t* data, std::size_t c) {
    std::vector<float> v(c + 1, 0.0f);
    float peak = 0.0f;
    for (std::size_t i = 0; i < c; ++i) {
        v[i] = static_cast<float>(static_cast<int>(data[i]) - 128);
        if (std::fabs(v[i]) > peak) peak = std::fabs(v[i]);
    }
    const std::size_t n = 16 * c / 3;
    // All 128: the recording is silence, and silence it stays (the scaling would divide 0 by 0).
    if (peak == 0.0f) return std::vector<std::int16_t>(n, 0);
    for (std::size_t i = 0; i < c; ++i) v[i] = v[i] / peak * 32000.0f;
    v[c] = 0.0f;

    std::vector<std::int16_t> samples(n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t u = 3 * j;
        const std::size_t i = u / 16;
        const float k = static_cast<float>(u % 16);
        const float value = (k / 16.0f * v[i + 1] + (16.0f - k) / 16.0f * v[i]) / 2.0f;
        samples[j] = static_cast<std::int16_t>(std::floor(value));
    }
    return samples;
}

// A voicing name that could not name a folder of its own inside Matrices.
bool unsafeVoicingName(const std::string& name) {
    return name.empty() || name.find_first_of(kRemovedCharacters) != std::string::npos;
}

} // namespace

WaveKind checkWaveFile(const fs::path& path) {
    const std::vector<std::uint8_t> header = readBytesAt(path, 0, 36);
    const std::uint32_t channels = fieldAt(header, 22, 2);
    const std::uint32_t rate = fieldAt(header, 24, 4);
    const std::uint32_t bits = fieldAt(header, 34, 2);
    if (channels == 1 && rate == 32000 && bits == 16) return WaveKind::Voice;
    if (channels == 1 && rate == 6000 && bits == 8) return WaveKind::Phone;
    return WaveKind::Empty;
}

std::string voicingNameOf(const std::string& fileName) {
    std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string{};
    std::erase_if(name, [](char c) { return kRemovedCharacters.find(c) != std::string_view::npos; });
    return name;
}

std::vector<std::int16_t> ReadVoiceSamples(const fs::path& path, WaveKind kind) {
    const std::vector<std::uint8_t> bytes = readWholeFile(path);
    // The first "data" anywhere in the file, even inside another chunk.
    static constexpr std::string_view kTag = "data";
    const auto found = std::search(bytes.begin(), bytes.end(), kTag.begin(), kTag.end());
    if (found == bytes.end()) return {};
    const std::size_t t = static_cast<std::size_t>(found - bytes.begin());
    if (t + 8 > bytes.size()) return {};
    const std::size_t declared = readLE32(&bytes[t + 4]);
    const std::size_t available = std::min(declared, bytes.size() - (t + 8));
    const std::uint8_t* data = bytes.data() + t + 8;
    switch (kind) {
    case WaveKind::Voice:
        return voiceSamples(data, available);
    case WaveKind::Phone:
        return phoneSamples(data, available);
    case WaveKind::Empty:
        break;
    }
    return {};
}

void PrepareVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks) {
    const RootFolder& root = state.program.root;
    const std::string& name = state.program.processedVoicing;
    if (unsafeVoicingName(name))
        throw ProcessingError("The voicing name \"" + name + "\" cannot name a voicing folder");

    if (!fs::is_directory(root.matrices())) createFolder(root.matrices());
    hooks.letEventsRun();

    // Checked first so that a missing template never costs the old voicing.
    const fs::path templatePath = root.source() / "(silence32k).wav";
    if (!fs::is_regular_file(templatePath))
        throw FileError("find the voicing template", templatePath, "missing");

    const fs::path folder = state.voicingFolder();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (fs::is_symlink(status)) {
        // A link put in place of a voicing: remove the link, never what it points to.
        if (!fs::remove(folder, ec) || ec) throw FileError("remove the link", folder, ec.message());
    } else if (fs::exists(status)) {
        if (!fs::is_directory(status)) throw FileError("replace", folder, "it is not a folder");
        // A voicing folder holds files only: a subfolder is not ours to delete, and finding it before
        // deleting anything keeps the old voicing whole.
        std::vector<fs::path> files;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (fs::is_directory(it->symlink_status(ec)))
                throw FileError("replace the voicing folder", folder,
                                "it holds the folder \"" + it->path().filename().string() +
                                    "\"; nothing was deleted");
            files.push_back(it->path());
        }
        if (ec) throw FileError("list", folder, ec.message());
        for (const fs::path& file : files) {
            fs::remove(file, ec);
            if (ec)
                throw FileError("delete", file,
                                ec.message() + "; the old voicing folder \"" + folder.string() +
                                    "\" is now incomplete");
        }
        fs::remove(folder, ec);
        if (ec)
            throw FileError("remove the folder", folder,
                            ec.message() + "; its files were deleted, the old voicing is gone");
    }

    createFolder(folder);
    copyFileReplacing(templatePath, state.voicingFile(".wav"));
}

void clearWorkingSurfaces(ProcessingState& state) {
    for (int k = 1; k <= 6; ++k) {
        state.picture[k].setDrawMode(DrawMode::Copy);
        state.picture[k].clear(0);
    }
    state.picture[7] = state.chartTemplate.width() > 0 ? state.chartTemplate : Bitmap(789, 530);
}

} // namespace quenmoor
