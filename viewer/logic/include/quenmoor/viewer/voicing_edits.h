#pragma once

#include "quenmoor/platform/root_folder.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace quenmoor {

// Why a rename or delete of a voicing did not happen, as the user reads it. The voicing is whole.
class VoicingEditError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why name cannot name a new voicing, judged as processing judges a recording's name (none of
// \/:*?<>|,. and not empty) and as the catalogue lists folders (no leading dot, not "!source", not
// taken already); empty when it can.
std::string newVoicingNameRefusal(const RootFolder& root, const std::string& name);

// Renames the voicing from into to: its folder, and each of its files named after it (to.vec,
// to (a).png …), together. The new folder is built beside the old one from links to its files (copies
// where the file system has no links) and takes its name in one rename; only then does the old
// folder go. Any failure before that leaves the old voicing whole and nothing under the new name.
// Throws VoicingEditError.
void RenameVoicing(const RootFolder& root, const std::string& from, const std::string& to);

// How a voicing was deleted.
enum class VoicingDeletion {
    Trashed, // moved to the desktop's trash, from where the user can bring it back
    Deleted, // gone for good, as the user confirmed
    Kept,    // the user did not confirm a delete for good when the trash could not take it
};

// Moves a folder to the desktop's trash; false when there is none or it refuses.
using TrashFn = std::function<bool(const std::filesystem::path& folder)>;
// Asked before a voicing is deleted for good, with the question; true to go on.
using ConfirmFn = std::function<bool(const std::string& question)>;

// The question asked before a voicing that the trash would not take is deleted for good.
std::string deleteForGoodQuestion(const std::string& voicing);

// Deletes a voicing: to the trash when it takes it, else for good once confirmed. A folder whose
// files could not all be deleted is refused before anything goes, and a delete that fails all the
// same puts the folder back under its name. Throws VoicingEditError.
VoicingDeletion DeleteVoicing(const RootFolder& root, const std::string& voicing, const TrashFn& trash,
                              const ConfirmFn& confirm);

} // namespace quenmoor
