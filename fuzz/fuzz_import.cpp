// libFuzzer target over taking a sound file in: every input is written out as a file and imported
// into a Waves folder (decoding by any format, mixing, resampling, dithering and writing), as a drop
// on the processing window would. Run with -malloc_limit_mb and -timeout, so that an input that makes
// the import grow without bound or take longer than its length warrants fails. Besides the
// sanitizers' own reports it aborts on results no import may produce.

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/import/audio_decoding.h"
#include "quenmoor/import/recording_import.h"
#include "quenmoor/platform/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quenmoor;

namespace {

// One folder per fuzzing process, in memory where the system offers a folder for it, removed at exit.
struct Folder {
    fs::path path = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                    ("quenmoor-fuzz-import-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path / "Waves"); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const Folder& folder() {
    static const Folder made;
    return made;
}

void check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path source = folder().path / "input.sound";
    const fs::path waves = folder().path / "Waves";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(out));
    }
    try {
        const ImportResult result = importRecording(source, waves);
        const fs::path made = waves / result.fileName;
        const WaveKind kind = checkWaveFile(made);
        // A copy is the input itself; a conversion is always a "voice" recording.
        check(result.converted ? kind == WaveKind::Voice : kind != WaveKind::Empty);
        if (!result.converted) check(fs::file_size(made) == size);
        fs::remove(made);
    } catch (const ImportError&) {
    }
    // Taken in or refused, nothing else is left behind.
    check(fs::is_empty(waves));
    return 0;
}
