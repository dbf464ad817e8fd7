#pragma once

#include "quenmoor/viewer/viewer_state.h"

#include <array>
#include <string>

namespace quenmoor {

// The large view's place: centred on the 800 × 600 window in presentation, else with equal top and
// left; 512 pixels when ResizeOn, else 256.
ViewGeometry LargeViewGeometry(bool presentation, bool resizeOn);
// Where a secondary pick puts the large view, whatever ResizeOn says.
inline constexpr ViewGeometry kSecondaryPickGeometry{150, 150, 256};

// A click on thumbnail j (0..11): its matrix large, transposed for 6..11, with the depth's contrast;
// the column's controls enabled and the secondary and tertiary channel panels put away.
void PickMatrix(ViewerState& state, const ViewerHooks& hooks, int j);
// The secondary pick of thumbnail j: the same picture at 256 pixels whatever ResizeOn says; only the
// depth bar is enabled, and the channel panels stay as they are.
void PickMatrixSmall(ViewerState& state, const ViewerHooks& hooks, int j);

// A click on the large view: into presentation (the view centred on a black window, every key
// going to VisualKey) or back out. Nothing before the first load enables the view.
void TogglePresentation(ViewerState& state);

// The Resize box: the large view at 512 or 256 pixels, out of presentation.
void ResizeClicked(ViewerState& state, bool checked);
// The Depth bar (0..100): repeats the last primary pick with the new contrast.
void DepthChanged(ViewerState& state, const ViewerHooks& hooks, int value);
// The Dynamic Phase box: setting it resumes the hue turning; clearing it stops the turning and
// repeats the last primary pick, which undoes the hue turned so far.
void DynamicsClicked(ViewerState& state, const ViewerHooks& hooks, bool checked);
// Portacles: the magnitude portacle in grey, then the chromaphase portacle, in turn. Without the
// magnitude portacle's picture the button is disabled until the next load.
void PortaclesClicked(ViewerState& state, const ViewerHooks& hooks);

// A key reaching the window: the last visuals.txt entry for the key (case-sensitive) shows its
// target large. A one-letter target is a picture of the voicing, transposed when the letter is upper
// case; a longer one is a picture file's path, used as a file name only. A target that is missing or
// not a readable picture does nothing.
void VisualKey(ViewerState& state, const ViewerHooks& hooks, char key);

// The 1024 ms timer: a small hue step on the large view while Dynamic Phase is on, the elapsed
// playing time of each playing channel, and the octave map's accidentals, flats and sharps in turn.
void ChromaTick(ViewerState& state, const ViewerHooks& hooks, double secondsSinceMidnight);

} // namespace quenmoor
