#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <filesystem>
#include <string>

namespace quenmoor {

// Why a run on state.recordingFile may not start, or the empty text when it may: the file check did
// not accept the recording, or its voicing name is empty (it would name the Matrices folder).
std::string runRefusal(const ProcessingState& state);

// A voicing is built in a hidden staging folder beside the voicing folders and put in place whole:
// a viewer lists and loads either the old voicing or the new one, never a half-made one.

// Readies the voicing of program.processedVoicing to be built: checks (and repairs) the voicing
// template, makes sure an old voicing folder of that name can be replaced later, and creates the
// hidden staging folder the stages write into (state.stagingFolder), holding the template as
// name.wav. Only this voicing's own leftover staging folder is removed. Nothing of an old voicing is touched.
// Throws ProcessingError or FileError.
void PrepareVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks);

// Puts the complete voicing in the staging folder in place of the old one by two renames: the old
// folder is moved aside (hidden), then the staging folder takes its name, and the old one is
// deleted. A viewer sees the old voicing or the new one, except in the instant between the two
// renames, when the name lists no folder at all. Each file of the new voicing and then its folder
// are flushed to the disk before the renames, and Matrices after them, before the old files go: after
// a power cut the name holds the old voicing or the new one, whole. Throws FileError, leaving the
// old voicing in place, when the renames fail.
void CommitVoicingFolder(const RootFolder& root, const std::string& voicing,
                         const std::filesystem::path& staging, const ProcessingHooks& hooks);
// The same for the voicing of program.processedVoicing; sets voicingCommitted once it is in place.
void CommitVoicingFolder(ProcessingState& state, const ProcessingHooks& hooks);

// Puts back every old voicing that a run ended between the two renames of its commit left moved
// aside with its name free, and removes those that were replaced; whatever voicing they belong to.
void RepairHalfFinishedSwaps(const RootFolder& root);

// Removes the staging folder of a run that did not complete; the old voicing stays as it was.
void DiscardStagingFolder(const std::filesystem::path& staging);
void DiscardStagingFolder(ProcessingState& state);

// The hidden folders in Matrices where the voicing of that name is built, and where its old
// folder waits while it is replaced.
std::filesystem::path stagingFolderOf(const RootFolder& root, const std::string& voicing);
std::filesystem::path replacedFolderOf(const RootFolder& root, const std::string& voicing);

} // namespace quenmoor
