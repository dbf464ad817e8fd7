#include "quenmoor/analysis/image_finishing.h"

#include "quenmoor/analysis/recording_intake.h"
#include "quenmoor/analysis/voicing_folder.h"
#include "quenmoor/platform/file_publishing.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/png_writer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quenmoor {

namespace {

constexpr const char* kPictureOrder = "abcdefpqg";

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

} // namespace

FinishingWork finishingWorkOf(ProcessingState& state) {
    FinishingWork work{state.program.root, state.program.processedVoicing, state.recordingFile,
                       state.stagingFolder, std::move(state.savedPictures)};
    state.stagingFolder.clear();
    state.savedPictures.clear();
    return work;
}

void savePicture(ProcessingState& state, const Bitmap& picture, char letter) {
    saveBmp(picture, state.files().bitmap(letter));
    state.savedPictures[letter] = std::make_shared<const PngRows>(pngRowsOf(picture));
}

void FinishImages(ProcessingState& state, const ProcessingHooks& hooks) {
    FinishImages(finishingWorkOf(state), hooks, state.voicingCommitted);
}

void FinishImages(const FinishingWork& work, const ProcessingHooks& hooks, bool& voicingCommitted) {
    const VoicingFiles files = work.stagingFolder.empty() ? VoicingFiles::of(work.root, work.voicing)
                                                          : VoicingFiles{work.stagingFolder, work.voicing};
    std::vector<PngConversion> conversions;
    for (const char* letter = kPictureOrder; *letter; ++letter) {
        const auto saved = work.savedPictures.find(*letter);
        conversions.push_back({files.bitmap(*letter), files.picture(*letter),
                               saved != work.savedPictures.end() ? saved->second : nullptr});
    }

    // A missing bitmap or converter ends the run before anything is converted, deleted or moved;
    // the recording stays in Waves, listed for another run.
    for (const auto& c : conversions)
        if (!std::filesystem::is_regular_file(c.bitmap))
            throw ProcessingError("The picture " + quoted(c.bitmap) +
                                  " is missing, so it cannot be converted to PNG.");
    if (!hooks.convertToPng)
        throw ProcessingError("No PNG converter is available to convert " +
                              quoted(conversions.front().bitmap) + ".");

    // All nine at once, so the converter can share them among the cores.
    const std::vector<std::string> failures = hooks.convertToPng(conversions);
    hooks.letEventsRun();

    try {
        // In order, each bitmap deleted once its PNG is complete. A failed conversion ends the run
        // there: its bitmap and those after it stay for inspection, the recording stays in Waves.
        for (std::size_t i = 0; i < conversions.size(); ++i) {
            const auto& c = conversions[i];
            const std::string why = i < failures.size() ? failures[i] : "the converter gave no result";
            if (!why.empty()) throw ProcessingError("Cannot convert " + quoted(c.bitmap) + " to PNG: " + why);
            if (!std::filesystem::is_regular_file(c.png))
                throw ProcessingError("Converting " + quoted(c.bitmap) + " to PNG wrote no file " +
                                      quoted(c.png) + ".");
            deleteFile(c.bitmap);
            hooks.letEventsRun();
        }

        const RootFolder& root = work.root;
        if (!std::filesystem::is_directory(root.completed())) createFolder(root.completed());
        hooks.letEventsRun();

        // The recording is copied into Completed under a hidden name before the voicing is put in
        // place, so that a recording gone or unreadable by now fails the run with the old voicing
        // still whole; once the voicing is in place the copy takes the recording's name, or the
        // first free one after it ("Take (2).wav"): an earlier take there is never replaced. The copy
        // is on the disk before the recording leaves the Waves folder.
        const std::filesystem::path recording = root.waves() / work.recordingFile;
        TemporaryFile arriving(root.completed(), "arriving");
        arriving.appendContentsOf(recording);
        hooks.letEventsRun();
        if (!work.stagingFolder.empty()) {
            CommitVoicingFolder(root, work.voicing, work.stagingFolder, hooks);
            voicingCommitted = true;
        }
        hooks.letEventsRun();

        const std::filesystem::path name = work.recordingFile;
        try {
            arriving.publish(
                [&](int n) { return numberedName(name.stem().string(), name.extension().string(), n); });
        } catch (const FileError& e) {
            throw FileError("move into the Completed folder", recording,
                            std::string(e.what()) +
                                "; the voicing was made, the recording stays in the Waves folder");
        }
        hooks.letEventsRun();
        deleteFile(recording);
        hooks.letEventsRun();
    } catch (const FileError& e) {
        throw ProcessingError(e.what());
    }
}

} // namespace quenmoor
