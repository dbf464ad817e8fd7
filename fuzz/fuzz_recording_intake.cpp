// libFuzzer target over recording intake: every input is written out as a recording and put through
// the file check, sample reading of both kinds, and voicing naming, as the processing window would.
// Besides the sanitizers' own reports it aborts on results no recording may produce.

#include "quenmoor/analysis/recording_intake.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// One file per fuzzing process, rewritten for every input and removed at exit: in memory where the
// system offers a folder for it, as rewriting a file on disk thousands of times a second waits on
// the disk.
struct RecordingFile {
    fs::path path = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                    ("quenmoor-fuzz-" + std::to_string(::getpid()) + ".wav");
    ~RecordingFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

const fs::path& recordingFile() {
    static const RecordingFile file;
    return file.path;
}

void check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(recordingFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(out));
    }
    const WaveKind kind = checkWaveFile(recordingFile());
    if (kind == WaveKind::Empty) check(ReadVoiceSamples(recordingFile(), kind).empty());

    // A voice recording holds at most one sample per two bytes of the file.
    check(ReadVoiceSamples(recordingFile(), WaveKind::Voice).size() <= size / 2);
    // A phone recording is scaled to a peak of 32000 and halved: its samples stay within ±16000, and
    // there are 16 for every 3 bytes at most.
    const auto phone = ReadVoiceSamples(recordingFile(), WaveKind::Phone);
    check(phone.size() <= 16 * size / 3);
    for (const std::int16_t s : phone) check(s >= -16000 && s <= 16000);

    // Whatever the file is called, its voicing name can neither leave the Matrices folder nor grow.
    const std::string fileName(reinterpret_cast<const char*>(data), size);
    const std::string name = voicingNameOf(fileName);
    check(name.size() + 4 <= size || name.empty());
    check(name.find_first_of(std::string_view("\\/:*?<>|,.")) == std::string::npos);
    return 0;
}
