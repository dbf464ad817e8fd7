// The yardstick of the start-up benchmark: the smallest Qt Widgets program that opens a window of
// the main window's logical size, reporting its first exposure as the program does.

#include "quenmoor/platform/qt/first_exposure_report.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    quenmoor::FirstExposureReport::watch(&window);
    return app.exec();
}
