#pragma once

#include <QPoint>

class QWidget;

namespace quenmoor {

// The Menu key and Shift+F10 open the context menu of the control that has the keyboard in the
// window, as a right click on it would: at its current row in a list, else at its middle. The menu
// the window system makes of the Menu key by itself, at the pointer wherever it is, is left out, so
// that one press opens one menu, at the control.
void addKeyboardMenus(QWidget* window);

// Where a context menu opened from the keyboard appears, in the control's own pixels.
QPoint keyboardMenuPlace(const QWidget* control);

} // namespace quenmoor
