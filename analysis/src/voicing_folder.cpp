#include "quenmoor/analysis/voicing_folder.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/installed_layout.h"

#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

std::string runRefusal(const ProcessingState& state) {
    const std::string recording = "\"" + state.recordingFile + "\"";
    if (state.waveKind == WaveKind::Empty)
        return "The recording " + recording + " is not an accepted .wav file; it was not processed";
    const std::string name = voicingNameOf(state.recordingFile);
    if (name.empty())
        return "The recording " + recording + " gives an empty voicing name; it was not processed";
    if (blankVoicingName(name))
        return "The recording " + recording + " gives a voicing name of only spaces; it was not processed";
    return {};
}

namespace {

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

// A folder left by a run that ended without cleaning up (its process was killed): ours to remove.
void removeLeftover(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return;
    fs::remove_all(folder, ec);
    if (ec) throw FileError("remove the unfinished folder", folder, ec.message());
}

// Commits of runs side by side and the repair of half-finished swaps take turns: the repair must
// never take a folder moved aside in the instant between a commit's two renames for one left behind.
std::mutex& swapMutex() {
    static std::mutex mutex;
    return mutex;
}

// A voicing name that could not name a folder of its own inside Matrices: empty, or holding one of
// the characters a voicing name drops (a separator, a dot), which the name would lose again.
bool unsafeVoicingName(const std::string& name) {
    return name.empty() || voicingNameOf(name + ".wav") != name;
}

// A run that ended between the two renames of its commit left the old voicing moved aside and its
// name free: the old voicing goes back under its name (when it holds its name.vec). Otherwise what
// was moved aside had been replaced, and goes.
void restoreOrRemoveReplaced(const RootFolder& root, const std::string& voicing) {
    const fs::path aside = replacedFolderOf(root, voicing);
    const fs::path home = VoicingFiles::of(root, voicing).folder;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(aside, ec)) && !unsafeVoicingName(voicing) &&
        fs::exists(fs::symlink_status(VoicingFiles{aside, voicing}.spectrum(), ec)) &&
        !fs::exists(fs::symlink_status(home, ec))) {
        fs::rename(aside, home, ec);
        if (!ec) return;
    }
    removeLeftover(aside);
}

} // namespace

fs::path stagingFolderOf(const RootFolder& root, const std::string& voicing) {
    return root.matrices() / (kStaging + tagOf(voicing));
}

fs::path replacedFolderOf(const RootFolder& root, const std::string& voicing) {
    return root.matrices() / (kReplaced + tagOf(voicing));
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
    {
        const std::lock_guard guard(swapMutex());
        restoreOrRemoveReplaced(root, name);
    }
    createFolder(staging);
    // Its files are flushed all at once when it is committed.
    FlushedByOwner::add(staging);
    state.stagingFolder = staging;
    copyFileReplacing(templatePath, state.files().noise());
}

void RepairHalfFinishedSwaps(const RootFolder& root) {
    const std::lock_guard guard(swapMutex());
    std::error_code ec;
    std::vector<fs::path> asides;
    for (fs::directory_iterator it(root.matrices(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(kReplaced, 0) == 0) asides.push_back(it->path());
    for (const fs::path& aside : asides) {
        // The voicing it held is the one whose name.vec it holds and whose tag it bears.
        std::string voicing;
        for (fs::directory_iterator it(aside, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path file = it->path().filename();
            if (file.extension() == ".vec" && replacedFolderOf(root, file.stem().string()) == aside)
                voicing = file.stem().string();
        }
        try {
            if (voicing.empty())
                removeLeftover(aside);
            else
                restoreOrRemoveReplaced(root, voicing);
        } catch (const FileError&) {
            // Left for the next repair; a run of that voicing reports it.
        }
    }
}

void CommitVoicingFolder(const RootFolder& root, const std::string& voicing, const fs::path& staging,
                         const ProcessingHooks& hooks) {
    const fs::path folder = VoicingFiles::of(root, voicing).folder;
    const fs::path aside = replacedFolderOf(root, voicing);
    // Every file of the new voicing, then the folder's entries, reach the disk before the voicing
    // takes its name: a power cut after the renames finds the new voicing whole, never empty files.
    std::error_code ec;
    for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
        syncFile(it->path());
    if (ec) throw FileError("list", staging, ec.message());
    syncFolder(staging);
    FlushedByOwner::remove(staging);
    bool hadOld = false;
    {
        const std::lock_guard guard(swapMutex());
        hadOld = fs::exists(fs::symlink_status(folder, ec));
        if (hadOld) {
            removeLeftover(aside);
            fs::rename(folder, aside, ec);
            if (ec)
                throw FileError("move aside the old voicing folder", folder, ec.message() + "; it was kept");
        }
        fs::rename(staging, folder, ec);
        if (ec) {
            const std::string why = ec.message();
            if (hadOld) fs::rename(aside, folder, ec);
            throw FileError("put the new voicing in place of", folder,
                            why + (hadOld && !ec ? "; the old voicing was kept" : ""));
        }
    }
    // The new name is on the disk before the old files go, and before the recording leaves Waves.
    syncFolder(root.matrices());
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
    FlushedByOwner::remove(staging);
    std::error_code ec;
    fs::remove_all(staging, ec);
}

void DiscardStagingFolder(ProcessingState& state) {
    DiscardStagingFolder(state.stagingFolder);
    state.stagingFolder.clear();
}

} // namespace quenmoor
