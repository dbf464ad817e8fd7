#pragma once

#include <QString>

class QWidget;

namespace quenmoor {

// The program's windows open without a frame and fill the screen, as they were designed to. F11
// gives a window the window manager's frame at a normal size, where it can be moved, resized and
// minimised, and F11 again takes the frame away and fills the screen once more. Which of the two a
// window is in, and the framed window's place and size, are kept in the settings file (an INI file
// the program owns) under `key`, so that the window opens the next time as it was left.
//
// Call before the window is first shown: it takes the window's frame and state from the file.
// Returns true when the window opens framed.
bool keepWindowFrame(QWidget* window, const QString& settingsFile, const QString& key);

// Switches the window between the two, as F11 does.
void toggleWindowFrame(QWidget* window);

} // namespace quenmoor
