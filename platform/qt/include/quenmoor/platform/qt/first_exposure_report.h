#pragma once

// Header-only, so that the start-up benchmark's minimal window uses it with Qt Widgets alone.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

namespace quenmoor {

// When QUENMOOR_REPORT_SHOWN is set, prints one line to standard output as the window is first
// exposed on the screen: "shown", the monotonic clock in nanoseconds and the process's CPU time in
// microseconds so far. The start-up benchmark's driver takes the time from its own spawn of the
// program. Does nothing otherwise.
class FirstExposureReport : public QObject {
  public:
    // Call after show(), before the event loop runs.
    static void watch(QWidget* window) {
        if (!std::getenv("QUENMOOR_REPORT_SHOWN")) return;
        if (!window->windowHandle()) window->winId();
        window->windowHandle()->installEventFilter(new FirstExposureReport(window));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const long long cpuMicroseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                              usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
            std::printf("shown %lld %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec, cpuMicroseconds);
            std::fflush(stdout);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    explicit FirstExposureReport(QObject* parent) : QObject(parent) {}
};

} // namespace quenmoor
