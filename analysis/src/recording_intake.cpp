#include "quenmoor/analysis/recording_intake.h"

#include "quenmoor/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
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

// Recordings are read this many bytes at a time, whatever their length.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A recording opened for reading at offsets; every failure is a FileError naming it.
class RecordingFile {
  public:
    explicit RecordingFile(const fs::path& path) : path_(path) {
        errno = 0;
        in_.open(path, std::ios::binary);
        if (!in_) throw FileError("open", path, errno ? std::strerror(errno) : std::string{});
        in_.seekg(0, std::ios::end);
        size_ = static_cast<std::uint64_t>(in_.tellg());
    }
    std::uint64_t size() const { return size_; }

    // Reads up to count bytes from offset, fewer where the file ends; returns how many.
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (offset >= size_) return 0;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
        errno = 0;
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        if (!in_) throw FileError("read", path_, errno ? std::strerror(errno) : "the file ended early");
        return n;
    }

  private:
    fs::path path_;
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// The offset of the first "data" anywhere in the file, even inside another chunk. Blocks overlap
// by three bytes so that a tag across a block boundary is found.
std::optional<std::uint64_t> findDataTag(RecordingFile& file) {
    static constexpr std::string_view kTag = "data";
    // A small file takes a block of its own size: a megabyte cleared for every short file would
    // cost more than reading it.
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, file.size()));
    std::vector<std::uint8_t> block(step + kTag.size() - 1);
    for (std::uint64_t start = 0; start < file.size(); start += step) {
        const std::size_t n = file.read(start, block.data(), block.size());
        const auto end = block.begin() + static_cast<std::ptrdiff_t>(n);
        const auto found = std::search(block.begin(), end, kTag.begin(), kTag.end());
        if (found != end) return start + static_cast<std::uint64_t>(found - block.begin());
    }
    return std::nullopt;
}

using SampleSink = std::function<void(std::span<const std::int16_t>)>;

std::uint64_t voiceSamples(RecordingFile& file, std::uint64_t offset, std::uint64_t bytes,
                           const SampleSink& sink) {
    const std::uint64_t n = bytes / 2;
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(n, kBlockBytes / 2));
    std::vector<std::uint8_t> raw(2 * most);
    std::vector<std::int16_t> samples(most);
    for (std::uint64_t done = 0; done < n;) {
        const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, samples.size()));
        file.read(offset + 2 * done, raw.data(), 2 * m);
        for (std::size_t i = 0; i < m; ++i) samples[i] = static_cast<std::int16_t>(readLE16(&raw[2 * i]));
        sink(std::span<const std::int16_t>(samples.data(), m));
        done += m;
    }
    return n;
}

// 6000 Hz 8-bit to 32000 Hz 16-bit: scale to a peak of 32000, upsample by 16 with linear
// interpolation and halving, keep every third value. Every step is single precision. The first
// pass finds the peak, the second converts a block of c at a time with one byte of look-ahead.
std::uint64_t phoneSamples(RecordingFile& file, std::uint64_t offset, std::uint64_t c,
                           const SampleSink& sink) {
    const auto level = [](std::uint8_t b) { return static_cast<float>(static_cast<int>(b) - 128); };
    const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(c, kBlockBytes));
    std::vector<std::uint8_t> raw(block + 1);
    float peak = 0.0f;
    for (std::uint64_t s = 0; s < c; s += kBlockBytes) {
        const std::size_t got = file.read(
            offset + s, raw.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, c - s)));
        for (std::size_t i = 0; i < got; ++i)
            if (std::fabs(level(raw[i])) > peak) peak = std::fabs(level(raw[i]));
    }
    const std::uint64_t n = 16 * c / 3;
    std::vector<std::int16_t> samples(16 * block / 3 + 2);
    // All 128: the recording is silence, and silence it stays (the scaling would divide 0 by 0).
    if (peak == 0.0f) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
        for (std::uint64_t done = 0; done < n;) {
            const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, samples.size()));
            sink(std::span<const std::int16_t>(samples.data(), m));
            done += m;
        }
        return n;
    }

    std::vector<float> v(block + 1);
    for (std::uint64_t s = 0; s < c; s += kBlockBytes) {
        // v[x] holds input value s + x; past the last one it is 0, toward which the end is drawn.
        const std::size_t got =
            file.read(offset + s, raw.data(),
                      static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes + 1, c - s)));
        for (std::size_t x = 0; x < got; ++x) v[x] = level(raw[x]) / peak * 32000.0f;
        if (got <= kBlockBytes) v[got] = 0.0f;

        // Output j reads input 3j / 16: those of this block are j from ceil(16s / 3) on.
        const std::uint64_t first = (16 * s + 2) / 3;
        const std::uint64_t last = std::min(n, (16 * (s + kBlockBytes) + 2) / 3);
        std::size_t m = 0;
        for (std::uint64_t j = first; j < last; ++j) {
            const std::uint64_t u = 3 * j;
            const auto i = static_cast<std::size_t>(u / 16 - s);
            const float k = static_cast<float>(u % 16);
            const float value = (k / 16.0f * v[i + 1] + (16.0f - k) / 16.0f * v[i]) / 2.0f;
            samples[m++] = static_cast<std::int16_t>(std::floor(value));
        }
        sink(std::span<const std::int16_t>(samples.data(), m));
    }
    return n;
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

bool blankVoicingName(const std::string& name) {
    return name.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

std::uint64_t forEachVoiceSampleBlock(const fs::path& path, WaveKind kind, const SampleSink& sink) {
    if (kind == WaveKind::Empty) return 0;
    RecordingFile file(path);
    const std::optional<std::uint64_t> t = findDataTag(file);
    if (!t || *t + 8 > file.size()) return 0;
    std::uint8_t sizeField[4];
    file.read(*t + 4, sizeField, 4);
    const std::uint64_t available = std::min<std::uint64_t>(readLE32(sizeField), file.size() - (*t + 8));
    return kind == WaveKind::Voice ? voiceSamples(file, *t + 8, available, sink)
                                   : phoneSamples(file, *t + 8, available, sink);
}

std::vector<std::int16_t> ReadVoiceSamples(const fs::path& path, WaveKind kind) {
    std::vector<std::int16_t> samples;
    forEachVoiceSampleBlock(path, kind, [&](std::span<const std::int16_t> block) {
        samples.insert(samples.end(), block.begin(), block.end());
    });
    return samples;
}

void SampleRange::take(std::int16_t sample) {
    lowest = samples == 0 ? sample : std::min(lowest, sample);
    highest = samples == 0 ? sample : std::max(highest, sample);
    ++samples;
}

bool isSilent(const SampleRange& range) {
    return static_cast<int>(range.highest) - static_cast<int>(range.lowest) <= kSilentSpan;
}

SampleRange voiceSampleRange(const fs::path& path, WaveKind kind) {
    SampleRange range;
    forEachVoiceSampleBlock(path, kind, [&](std::span<const std::int16_t> block) {
        for (const std::int16_t sample : block) range.take(sample);
    });
    return range;
}

std::string soundRefusal(const fs::path& path, WaveKind kind) {
    const SampleRange range = voiceSampleRange(path, kind);
    if (range.samples == 0) return "it holds no samples";
    return isSilent(range) ? kSilentReason : "";
}

std::string notProcessedMessage(const std::string& file, const std::string& reason) {
    return "\"" + file + "\" was not processed: " + reason + ".";
}

FoldedRecording foldRecording(const fs::path& path, WaveKind kind, std::size_t period) {
    FoldedRecording fold{std::vector<double>(period, 0.0), 0, {}};
    std::size_t position = 0;
    fold.samples = forEachVoiceSampleBlock(path, kind, [&](std::span<const std::int16_t> block) {
        for (const std::int16_t sample : block) {
            fold.range.take(sample);
            fold.sums[position] += sample;
            if (++position == period) position = 0;
        }
    });
    return fold;
}

void clearWorkingSurfaces(ProcessingState& state) {
    for (int k = 1; k <= 6; ++k) {
        state.picture[k].setDrawMode(DrawMode::Copy);
        state.picture[k].clear(0);
    }
    // Assigned, not built anew, so that the chart keeps its pixels' storage from run to run.
    if (state.chartTemplate.width() > 0)
        state.picture[7] = state.chartTemplate;
    else
        state.picture[7] = Bitmap(789, 530);
}

} // namespace quenmoor
