#pragma once

#include "quenmoor/platform/root_folder.h"

#include <cstdint>
#include <vector>

namespace quenmoor {

inline constexpr const char* kDemoRecording = "Demo vowel.wav";
// Left in the source folder once the demo recording has been offered, so that deleting the demo
// does not bring it back.
inline constexpr const char* kDemoMarker = "demo-recording.txt";

// Three seconds of a sung "ah" at 32000 Hz: a fundamental near 220 Hz with a gentle vibrato, its
// harmonics shaped by three formants, a soft onset and a decay. The same samples every time.
std::vector<std::int16_t> synthesiseDemoVowel();

// On the first start of a newcomer — no recording waiting or completed and no voicing — puts the demo
// recording into Waves. Either way it leaves the marker, so the demo is offered at most once. Returns
// whether it added the demo. Throws FileError when a file cannot be written.
bool ensureDemoRecording(const RootFolder& root);

} // namespace quenmoor
