/*
 * Gives a view the transposed look: colour turn 50, rotate 90, mirror.
 */
#include "quenmoor/viewer/picture_views.h"

namespace quenmoor {

void applyTransposedTreatment(PictureViews& views, int view) {
    views.colourTurn(view, 50, 0, 0);
    views.rotate(view, 90.0);
    views.mirror(view);
}

} // namespace quenmoor
