#pragma once

#include <array>
#include <string>
#include <vector>

namespace quenmoor {

// Left, top and side of the square large view, in window pixels.
struct ViewGeometry {
    int left = 22;
    int top = 22;
    int size = 512;

    bool operator==(const ViewGeometry&) const = default;
};

// The gallery column and the large view as plain data; the window copies it onto its widgets.
struct GalleryState {
    // The thumbnails, the title, orientation and depth lines, the two check boxes, the depth bar and
    // the figures of merit: hidden until the first load.
    bool columnShown = false;
    bool matrixVisible = true;
    ViewGeometry matrixGeometry;
    bool presentation = false;

    std::string selectee = "Spectral Essence Matrices";
    // What the large view shows, named whatever the title above says: a shortcut to a picture the
    // title has no name for leaves the title as it was. Empty while the view is empty.
    std::string shown;
    std::string orientation = "Orientation:";
    std::string contrast = "Depth: 0.000";
    int depth = 0;
    bool depthEnabled = true;
    bool resizeChecked = true;
    bool dynamicsChecked = true;
    bool portaclesEnabled = true;

    int currentMatrix = 0; // the thumbnail picked last

    std::array<std::string, 12> matrixTitles;
    std::vector<std::string> visualKeys; // VisualKeys(1..VisualKeyCount) at 0..count-1
    int visualKeyCount = 0;
    bool resizeOn = false;
    bool dynamicPhaseOn = false;
    bool matrixEnabled = true;      // the large matrix view
    bool resizeBoxEnabled = true;   // the "Resize" check box
    bool dynamicsBoxEnabled = true; // the "Dynamics" check box
};

} // namespace quenmoor
