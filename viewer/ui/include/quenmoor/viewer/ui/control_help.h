#pragma once

#include <QString>

class QWidget;

namespace quenmoor {

// Tool tips for the main window's controls whose captions are the program's own terms ("Dividend",
// "Partials ( i )", "Real/Imag Ratio", "zoom" …): one or two plain sentences saying what the control
// does and what its number means, for a singer rather than an engineer.

// The help of the control with that object name; a channel's control takes its kind's help whatever
// its channel number ("Dividend2" that of "Dividend"). Empty for a control without one.
QString controlHelp(const QString& objectName);

// Gives every control under the window that has help its tool tip.
void applyControlHelp(QWidget* window);

} // namespace quenmoor
