#include "quenmoor/analysis/recording_intake.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"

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

// Where a voicing is built (kStaging) and where the old one waits while it is replaced
// (kReplaced), each followed by a short tag of the voicing's name: dot-names, so that neither is
// ever listed, and never a voicing name, which holds no dot. Recordings of different voicings may be
// in flight at once within a run; each touches only the folders of its own tag. The tag keeps the
// names short whatever the length of the voicing name.
constexpr const char* kStaging = ".staging-";
constexpr const char* kReplaced = ".replaced-";

std::string tagOf(const std::string& voicing) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a: the same tag in every run
    for (const unsigned char c : voicing) h = (h ^ c) * 1099511628211ull;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) tag[static_cast<std::size_t>(i)] = kDigits[h & 15];
    return tag;
}

} // namespace

fs::path replacedFolderOf(const RootFolder& root, const std::string& voicing) {
    return root.matrices() / (kReplaced + tagOf(voicing));
}

namespace {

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

// A folder left by a run that ended without cleaning up (its process was killed): ours to remove.
void removeLeftover(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return;
    fs::remove_all(folder, ec);
    if (ec) throw FileError("remove the unfinished folder", folder, ec.message());
}

// A voicing name that could not name a folder of its own inside Matrices.
bool unsafeVoicingName(const std::string& name) {
    return name.empty() || name.find_first_of(kRemovedCharacters) != std::string::npos;
}

// A run that ended between the two renames of its commit left the old voicing moved aside and its
// name free: the old voicing goes back under its name (read from its name.vec). Otherwise what was
// moved aside had been replaced, and goes.
void restoreOrRemoveReplaced(const RootFolder& root, const std::string& voicing) {
    const fs::path& matrices = root.matrices();
    const fs::path aside = replacedFolderOf(root, voicing);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(aside, ec))) return removeLeftover(aside);
    for (fs::directory_iterator it(aside, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path file = it->path().filename();
        if (file.extension() != ".vec" || file.stem() != voicing) continue;
        const fs::path home = matrices / file.stem();
        if (unsafeVoicingName(file.stem().string()) || fs::exists(fs::symlink_status(home, ec))) break;
        fs::rename(aside, home, ec);
        if (!ec) return;
        break;
    }
    removeLeftover(aside);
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

FoldedRecording foldRecording(const fs::path& path, WaveKind kind, std::size_t period) {
    FoldedRecording fold{std::vector<double>(period, 0.0), 0};
    std::size_t position = 0;
    fold.samples = forEachVoiceSampleBlock(path, kind, [&](std::span<const std::int16_t> block) {
        for (const std::int16_t sample : block) {
            fold.sums[position] += sample;
            if (++position == period) position = 0;
        }
    });
    return fold;
}

fs::path stagingFolderOf(const RootFolder& root, const std::string& voicing) {
    return root.matrices() / (kStaging + tagOf(voicing));
}

void PrepareVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks) {
    const RootFolder& root = state.program.root;
    const std::string& name = state.program.processedVoicing;
    if (unsafeVoicingName(name))
        throw ProcessingError("The voicing name \"" + name + "\" cannot name a voicing folder");

    if (!fs::is_directory(root.matrices())) createFolder(root.matrices());
    hooks.letEventsRun();

    // A damaged template is rewritten; one that cannot be made right ends the run here.
    const fs::path templatePath = ensureVoicingTemplate(root);

    // Whatever would keep the old voicing from being replaced at the end is found now, before
    // anything is written.
    const fs::path folder = state.publishedVoicingFolder();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        if (!fs::is_directory(status)) throw FileError("replace", folder, "it is not a folder; it was kept");
        // A voicing folder holds files only: a subfolder is not ours to delete.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (fs::is_directory(it->symlink_status(ec)))
                throw FileError("replace the voicing folder", folder,
                                "it holds the folder \"" + it->path().filename().string() +
                                    "\"; nothing was deleted");
        if (ec) throw FileError("list", folder, ec.message() + "; it was kept as it was");
        if (!canWriteIn(folder))
            throw FileError("replace the voicing folder", folder,
                            "it is read-only; the voicing was kept as it was");
    }

    const fs::path staging = stagingFolderOf(root, name);
    removeLeftover(staging);
    restoreOrRemoveReplaced(root, name);
    createFolder(staging);
    state.stagingFolder = staging;
    copyFileReplacing(templatePath, state.voicingFile(".wav"));
}

void CommitVoicingFolder(const RootFolder& root, const std::string& voicing, const fs::path& staging,
                         const ProcessingHooks& hooks) {
    const fs::path folder = root.matrices() / voicing;
    const fs::path aside = replacedFolderOf(root, voicing);
    std::error_code ec;
    const bool hadOld = fs::exists(fs::symlink_status(folder, ec));
    if (hadOld) {
        removeLeftover(aside);
        fs::rename(folder, aside, ec);
        if (ec) throw FileError("move aside the old voicing folder", folder, ec.message() + "; it was kept");
    }
    fs::rename(staging, folder, ec);
    if (ec) {
        const std::string why = ec.message();
        if (hadOld) fs::rename(aside, folder, ec);
        throw FileError("put the new voicing in place of", folder,
                        why + (hadOld && !ec ? "; the old voicing was kept" : ""));
    }
    if (!hadOld) return;
    // The new voicing is in place; an old one that will not go away only costs disk space.
    fs::remove_all(aside, ec);
    if (ec)
        showMessage(hooks.message, "The voicing \"" + voicing + "\" was replaced, but its old files in \"" +
                                       aside.string() + "\" could not be deleted: " + ec.message());
}

void CommitVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks) {
    if (state.stagingFolder.empty()) return;
    CommitVoicingFolder(state.program.root, state.program.processedVoicing, state.stagingFolder, hooks);
    state.stagingFolder.clear();
    state.voicingCommitted = true;
}

void DiscardStagingFolder(const fs::path& staging) {
    if (staging.empty()) return;
    std::error_code ec;
    fs::remove_all(staging, ec);
}

void DiscardStagingFolder(ProcessingState& state) {
    DiscardStagingFolder(state.stagingFolder);
    state.stagingFolder.clear();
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
