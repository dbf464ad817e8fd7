/*
 * Gives the local time of day in seconds: hours, minutes and seconds come from the local calendar
 * breakdown, and the fraction is the part that to_time_t dropped.
 */
#include "quenmoor/platform/clock.h"

#include <chrono>
#include <ctime>

namespace quenmoor {

double secondsSinceMidnight() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &whole);
#else
    localtime_r(&whole, &local);
#endif
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

} // namespace quenmoor
