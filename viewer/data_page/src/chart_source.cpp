#include "quenmoor/viewer/data_page/chart_source.h"

#include <cmath>

namespace quenmoor {

int phaseDegrees(double re, double im) {
    const double pi = 4 * std::atan(1.0);
    // The tiny offsets keep re = im = 0 away from 0 / 0; should both parts be exactly −1e-24 the
    // ratio is still 0 / 0, and it takes the arctangent of 1 as a zero bin does.
    const double ratio = (re + 1e-24) / (im + 1e-24);
    double angle = std::isnan(ratio) ? std::atan(1.0) : std::atan(ratio);
    if (im < 0) angle += pi;
    const double turned = std::floor(360 + 360 * angle / (2 * pi));
    return static_cast<int>(turned) % 360;
}

} // namespace quenmoor
