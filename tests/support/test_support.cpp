/*
 * Builds the files, folders and conditions the tests need: temporary folders removed along with
 * their contents, WAV bytes in the formats the program reads, and helpers that write, read and
 * gather files. runAsNobody runs a function in a forked child that has dropped to the nobody user,
 * and the child sends its text back through a pipe. SmallDisk mounts a size-limited tmpfs at its
 * path, which can be filled, emptied and resized. Both need root; without it they record why and
 * do nothing.
 */
#include "test_support.h"

#include "quenmoor/platform/files.h"

#include "quenmoor/platform/installed_layout.h"
#include "quenmoor/platform/wav_header.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quenmoor::test {

// create_directory returns false when the name already exists, so a clash just tries another
// random name. After 100 clashes it gives up and throws.
TempFolder::TempFolder() {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = fs::temp_directory_path() / ("quenmoor-test-" + std::to_string(device()));
        if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// Every step uses the error_code overloads, so a failed clean-up never throws out of the
// destructor.
TempFolder::~TempFolder() {
    std::error_code ec;
    // Read-only files inside must not stop the clean-up.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// The layout is created inside the new temporary folder.
TempRoot::TempRoot() : root_{folder_.path()} {
    ensureInstalledLayout(root_);
}

std::vector<std::uint8_t> waveFile(int channels, int sampleRate, int bits,
                                   const std::vector<std::uint8_t>& data) {
    // The data size goes into the header as a 32-bit count, followed by the data bytes unchanged.
    const auto header =
        canonicalWavHeader(channels, sampleRate, bits, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> bytes(header.size() + data.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(data.begin(), data.end(), bytes.begin() + header.size());
    return bytes;
}

// Each sample is written low byte first; for example, -2 is 0xFFFE and becomes the bytes 0xFE,
// 0xFF. The result is mono, 16-bit, at 32000 Hz.
std::vector<std::uint8_t> voiceFile(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> data;
    data.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        data.push_back(u & 255);
        data.push_back(u >> 8);
    }
    return waveFile(1, 32000, 16, data);
}

// Mono 8-bit at 6000 Hz; each byte is one sample, used exactly as given.
std::vector<std::uint8_t> phoneFile(const std::vector<std::uint8_t>& bytes) {
    return waveFile(1, 6000, 8, bytes);
}

// Sample i is round(amplitude × sin(2π × cycles × i / period)), so the wave turns cycles times
// every period samples.
std::vector<std::int16_t> sineSamples(std::size_t n, double cycles, double period, double amplitude) {
    std::vector<std::int16_t> samples(n);
    const double pi = 4 * std::atan(1.0);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] =
            static_cast<std::int16_t>(std::nearbyint(amplitude * std::sin(2 * pi * cycles * i / period)));
    return samples;
}

std::vector<std::uint8_t> toneRecording() {
    // 220 cycles per 32000 samples at 32000 Hz is a 220 Hz tone; 16000 samples make half a second.
    return voiceFile(sineSamples(16000, 220, 32000, 8000));
}

// 44 cycles in 4410 samples at 44100 Hz is a 440 Hz tone lasting 0.1 s. Both channels get the same
// value, low byte first.
std::vector<std::uint8_t> cdToneFile() {
    std::vector<std::uint8_t> data;
    for (const std::int16_t v : sineSamples(4410, 44, 4410, 9000))
        for (int channel = 0; channel < 2; ++channel) {
            data.push_back(static_cast<std::uint8_t>(v & 255));
            data.push_back(static_cast<std::uint8_t>((v >> 8) & 255));
        }
    return waveFile(2, 44100, 16, data);
}

std::vector<std::string> copyingPngConverter(const std::vector<PngConversion>& conversions) {
    // Copies each bitmap unchanged to its png path and returns one empty string per conversion.
    for (const auto& c : conversions) fs::copy_file(c.bitmap, c.png, fs::copy_options::overwrite_existing);
    return std::vector<std::string>(conversions.size());
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // Truncates any existing file, and throws when opening or writing fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path placeRecordingTemplate(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "(voice32k).wav";
    // The template is a header with no sample data. It is written before it is made read-only.
    writeFile(path, voiceFile({}));
    setHidden(path);
    setReadOnly(path);
    return path;
}

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keys are paths relative to folder with forward slashes. Only regular files are included, and the
// map keeps them in sorted order.
std::map<std::string, std::vector<std::uint8_t>> filesUnder(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = readFile(entry.path());
    return files;
}

std::optional<std::string> runAsNobody(const fs::path& folder, const std::function<std::string()>& fn,
                                       std::string* why) {
    constexpr uid_t kNobody = 65534;
    // nullopt is returned only here, when not running as root; in every other case the child's
    // text is returned.
    if (::geteuid() != 0) {
        if (why)
            *why =
                "permission bits only count for an unprivileged user; run the tests as root to switch to one";
        return std::nullopt;
    }
    ::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), kNobody, kNobody);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("no fork");
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string text;
        // Groups are dropped before the group id, and both before the user id, because after
        // setuid the child can no longer change them. Exceptions from fn become text, and _exit
        // leaves without running the copied process's exit handlers.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            text = "could not become nobody";
        } else {
            try {
                text = fn();
            } catch (const std::exception& e) {
                text = std::string("threw: ") + e.what();
            }
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The read loop ends at end of file, which comes once the child's write end closes when it
    // exits. The parent closed its own copy first; without that, end of file would never arrive.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // Reaps the child so it does not linger after finishing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// On either failure why_ is set and mounted_ stays false, so the destructor leaves the path alone.
SmallDisk::SmallDisk(std::uint64_t bytes) {
    if (::geteuid() != 0) {
        why_ = "mounting a small disk needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // A detached unmount still goes ahead while files on the disk are open.
    if (mounted_) ::umount2(path().c_str(), MNT_DETACH);
}

// Free space is the space available to unprivileged users, f_bavail × f_frsize. Zeros are appended
// in 64 KiB chunks until only freeBytes are left; for example, 1048576 available with 100000 kept
// writes 14 full chunks plus 31072 bytes. Appending means a later call adds to the same filler
// file.
void SmallDisk::fillLeaving(std::uint64_t freeBytes) {
    struct statvfs disk {};
    if (::statvfs(path().c_str(), &disk) != 0) throw std::runtime_error("cannot measure the small disk");
    const std::uint64_t available = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (available <= freeBytes) return;
    std::ofstream filler(path() / "filler", std::ios::binary | std::ios::app);
    const std::vector<char> zeros(64 * 1024, 0);
    for (std::uint64_t left = available - freeBytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        filler.write(zeros.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

void SmallDisk::removeFiller() {
    // A missing filler is not an error: std::filesystem::remove just returns false.
    fs::remove(path() / "filler");
}

// Remounting changes the size limit while keeping the files already on the disk, and throws when
// the mount call fails.
void SmallDisk::resize(std::uint64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", path().c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        throw std::runtime_error(std::string("cannot resize the small disk: ") + std::strerror(errno));
}

} // namespace quenmoor::test
