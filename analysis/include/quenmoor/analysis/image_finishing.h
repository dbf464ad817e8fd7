#pragma once

#include "quenmoor/analysis/processing_state.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace quenmoor {

// The last stage of a run: converts the nine bitmaps to PNG in the order "abcdefpqg", deleting each
// bitmap once its PNG is complete, puts the now complete voicing in place of the old one, then
// moves the recording into Waves/Completed.
void FinishImages(ProcessingState& state, const ProcessingHooks& hooks);

// What the last stage needs of a run, copied out of the shared state so that it can go on while
// the next recording is analysed.
struct FinishingWork {
    RootFolder root;
    std::string voicing;       // the voicing whose bitmaps are converted
    std::string recordingFile; // moved from Waves into Waves/Completed at the end
    // The hidden folder the voicing was built in, put in place of the published one at the end;
    // empty when the stages wrote into the published folder itself.
    std::filesystem::path stagingFolder;
    // The scan lines of the pictures as saved, by letter; a picture without them is read back.
    std::map<char, std::shared_ptr<const PngRows>> savedPictures;
};

// Saves the surface as the voicing's bitmap of the letter (" (a).bmp" …) and keeps its scan lines
// for the last stage.
void savePicture(ProcessingState& state, const Bitmap& picture, char letter);

// Copies out what the last stage needs; the staging folder passes to the work, so that the state
// no longer points its voicing files there.
FinishingWork finishingWorkOf(ProcessingState& state);
// Sets voicingCommitted once the new voicing is in place, failures after that included.
void FinishImages(const FinishingWork& work, const ProcessingHooks& hooks, bool& voicingCommitted);

} // namespace quenmoor
