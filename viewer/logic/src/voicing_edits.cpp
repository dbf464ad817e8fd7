#include "quenmoor/viewer/voicing_edits.h"

#include "quenmoor/analysis/processing_state.h"
#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/run_lock.h"

#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace quenmoor {

namespace {

// What processing drops from a recording's name to make a voicing name.
constexpr const char* kRemovedCharacters = "\\/:*?<>|,.";
constexpr const char* kSourceFolder = "!source";
// Work folders beside the voicings: dot-names, so that the catalogue never lists them.
constexpr const char* kRenaming = ".renaming-";
constexpr const char* kDeleting = ".deleting-";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The folder of an existing voicing; throws when the name lists none.
fs::path voicingFolder(const RootFolder& root, const std::string& voicing) {
    std::error_code ec;
    const fs::path folder = root.matrices() / voicing;
    const bool plain = !voicing.empty() && voicing.front() != '.' && voicing != kSourceFolder &&
                       voicing.find_first_of("/\\") == std::string::npos;
    if (!plain || !fs::is_directory(fs::symlink_status(folder, ec)))
        throw VoicingEditError("There is no voicing " + quoted(voicing) + " in " + root.matrices().string() +
                               ".");
    return folder;
}

// One edit of the Matrices folder at a time, and none while a processing run writes there.
std::optional<RunLock> holdRoot(const RootFolder& root, const std::string& what) {
    try {
        return std::optional<RunLock>(std::in_place, root, kRunLockWait);
    } catch (const std::exception& e) {
        throw VoicingEditError(what + ": " + e.what());
    }
}

// The name a file of the voicing takes under the new voicing name: "from.vec" and "from (a).png"
// follow the voicing, any other file keeps its name.
std::string renamedFile(const std::string& file, const std::string& from, const std::string& to) {
    if (file.size() <= from.size() || file.compare(0, from.size(), from) != 0) return file;
    const std::string rest = file.substr(from.size());
    return rest.front() == '.' || rest.starts_with(" (") ? to + rest : file;
}

// Puts at target the same file as source: a second link where the file system has them, else a copy.
void linkOrCopy(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(source, ec))) {
        fs::create_hard_link(source, target, ec);
        if (!ec) return;
    }
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

} // namespace

std::string newVoicingNameRefusal(const RootFolder& root, const std::string& name) {
    if (blankVoicingName(name)) return "a voicing needs a name, not blanks alone";
    if (name.find_first_of(kRemovedCharacters) != std::string::npos)
        return "a voicing name cannot hold any of \\ / : * ? < > | , .";
    if (name == kSourceFolder) return quoted(name) + " is the name of the support folder";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(root.matrices() / name, ec)))
        return "a voicing " + quoted(name) + " exists already";
    return {};
}

void RenameVoicing(const RootFolder& root, const std::string& from, const std::string& to) {
    const fs::path folder = voicingFolder(root, from);
    const std::string failed = "The voicing " + quoted(from) + " was not renamed";
    if (const std::string refusal = newVoicingNameRefusal(root, to); !refusal.empty())
        throw VoicingEditError(failed + ": " + refusal + ".");
    const std::optional<RunLock> lock = holdRoot(root, failed);

    const fs::path staging = root.matrices() / (kRenaming + to);
    std::error_code ec;
    fs::remove_all(staging, ec); // left over from an edit that was cut short
    try {
        fs::create_directory(staging);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            linkOrCopy(entry.path(), staging / renamedFile(entry.path().filename().string(), from, to));
        // Looked at again just before the one rename that shows the new voicing.
        if (fs::exists(fs::symlink_status(root.matrices() / to, ec)))
            throw VoicingEditError(failed + ": a voicing " + quoted(to) + " exists already.");
        fs::rename(staging, root.matrices() / to);
    } catch (const VoicingEditError&) {
        fs::remove_all(staging, ec);
        throw;
    } catch (const std::exception& e) {
        fs::remove_all(staging, ec);
        throw VoicingEditError(failed + ": " + e.what());
    }
    // The new voicing is whole; the old folder goes the way a delete does.
    const fs::path aside = root.matrices() / (kDeleting + from);
    fs::remove_all(aside, ec);
    fs::rename(folder, aside, ec);
    fs::remove_all(ec ? folder : aside, ec);
    if (ec)
        throw VoicingEditError("The voicing was renamed " + quoted(to) + ", but its old folder " +
                               folder.string() + " could not be removed: " + ec.message() + ".");
}

std::string deleteForGoodQuestion(const std::string& voicing) {
    return "The trash cannot take the voicing " + quoted(voicing) +
           ". Delete it for good? It cannot be brought back.";
}

VoicingDeletion DeleteVoicing(const RootFolder& root, const std::string& voicing, const TrashFn& trash,
                              const ConfirmFn& confirm) {
    const fs::path folder = voicingFolder(root, voicing);
    const std::string failed = "The voicing " + quoted(voicing) + " was not deleted";
    const std::optional<RunLock> lock = holdRoot(root, failed);
    if (trash && trash(folder)) return VoicingDeletion::Trashed;
    if (!confirm || !confirm(deleteForGoodQuestion(voicing))) return VoicingDeletion::Kept;

    // Refused before anything goes when its files could not all be deleted.
    std::error_code ec;
    bool deletable = canWriteIn(folder);
    for (fs::recursive_directory_iterator entry(folder, ec), end; deletable && !ec && entry != end;
         entry.increment(ec))
        if (entry->is_directory(ec) && !entry->is_symlink(ec)) deletable = canWriteIn(entry->path());
    if (!deletable || ec)
        throw VoicingEditError(failed + ": its folder " + folder.string() +
                               " does not let its files be deleted.");

    // Out of the catalogue in one rename; should the delete fail all the same, it comes back.
    const fs::path aside = root.matrices() / (kDeleting + voicing);
    fs::remove_all(aside, ec);
    fs::rename(folder, aside, ec);
    if (ec) throw VoicingEditError(failed + ": " + ec.message() + ".");
    fs::remove_all(aside, ec);
    if (ec) {
        std::error_code back;
        fs::rename(aside, folder, back);
        throw VoicingEditError(failed + ": " + ec.message() +
                               (back ? ". What is left of it is in " + aside.string() : "") + ".");
    }
    return VoicingDeletion::Deleted;
}

} // namespace quenmoor
