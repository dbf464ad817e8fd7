// The view of a drawing surface shows what was drawn last, whether the surface was drawn on,
// cleared or replaced as a whole, though it converts the picture only when it changed.

#include "quenmoor/platform/qt/surface_view.h"

#include <gtest/gtest.h>

using namespace quenmoor;

namespace {

QRgb shownAt(SurfaceView& view, int x, int y) {
    return view.grab().toImage().pixel(x, y);
}

TEST(SurfaceView, FollowsEveryChangeOfItsSurface) {
    Bitmap surface(8, 8, rgb(255, 0, 0));
    SurfaceView view(&surface, 0);
    view.resize(8, 8);
    EXPECT_EQ(shownAt(view, 3, 3), qRgb(255, 0, 0));

    surface.setPixel(3, 3, rgb(0, 0, 255));
    EXPECT_EQ(shownAt(view, 3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(shownAt(view, 4, 4), qRgb(255, 0, 0));

    surface.clear(rgb(0, 255, 0));
    EXPECT_EQ(shownAt(view, 3, 3), qRgb(0, 255, 0));

    // A whole new picture assigned to the same surface, even one with the same drawing history.
    Bitmap other(8, 8, rgb(10, 20, 30));
    other.clear(rgb(10, 20, 30));
    surface = other;
    EXPECT_EQ(shownAt(view, 3, 3), qRgb(10, 20, 30));
}

TEST(BitmapVersion, ChangesWithDrawingAndAssignmentButNotWithReading) {
    Bitmap a(4, 4);
    const BitmapVersion start = a.version();
    (void)a.pixel(1, 1);
    EXPECT_EQ(a.version(), start);
    a.line(0, 0, 3, 3, rgb(1, 2, 3));
    EXPECT_NE(a.version(), start);
    Bitmap b = a;
    EXPECT_EQ(b, a) << "equal pictures whatever their versions";
    EXPECT_NE(b.version(), a.version());
}

} // namespace
