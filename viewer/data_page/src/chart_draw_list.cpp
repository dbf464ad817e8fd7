/*
 * Places chart text by its anchor and gives the fading greys of a chart's totals.
 */
#include "quenmoor/viewer/data_page/chart_draw_list.h"

#include <algorithm>
#include <cmath>

namespace quenmoor {

double textLeftEdge(const ChartText& text, double width) {
    switch (text.anchor) {
    case TextAnchor::Left:
        return text.x;
    case TextAnchor::Centre:
        return text.x - width / 2;
    case TextAnchor::CentreRoundedDown:
        return text.x - std::floor(width / 2);
    case TextAnchor::Right:
        return text.x - width;
    }
    return text.x;
}

Colour fadingGrey(int index) {
    // Index 0 is white and each step darkens by 16; index 16 and above clamp to black.
    const int grey = std::max(0, 255 - 16 * index);
    return rgb(grey, grey, grey);
}

} // namespace quenmoor
