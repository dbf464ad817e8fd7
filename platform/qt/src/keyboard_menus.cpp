/*
 * Turns the Menu key and Shift+F10 into keyboard context-menu events for the controls of one
 * window. An application-wide event filter, owned by that window, catches the key press at the
 * first widget to receive it. It builds a keyboard QContextMenuEvent at the current row of an item
 * view, or else at the control's centre, and sends it to that control. Keyboard context-menu
 * events that reach the window's own QWindow are filtered out.
 */
#include "quenmoor/platform/qt/keyboard_menus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace quenmoor {

namespace {

bool opensMenu(const QKeyEvent& key) {
    return key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

class KeyboardMenus : public QObject {
  public:
    explicit KeyboardMenus(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Non-widget targets are only stopped when they are this window's QWindow and the menu
        // came from the keyboard; mouse menus pass through.
        if (event->type() == QEvent::ContextMenu && !watched->isWidgetType())
            return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
                   watched == window_->windowHandle();
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The first to see a key is the control that has the keyboard.
        auto* control = static_cast<QWidget*>(watched);
        // Keys pressed in other windows are left alone, as are all other keys.
        if (!opensMenu(*key) || control->window() != window_) return false;
        const QPoint place = keyboardMenuPlace(control);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, place, control->mapToGlobal(place),
                               key->modifiers());
        QApplication::sendEvent(control, &menu);
        // Returning true consumes the key press, so no widget handles it further.
        return true;
    }

  private:
    QWidget* window_;
};

} // namespace

void addKeyboardMenus(QWidget* window) {
    new KeyboardMenus(window);
}

QPoint keyboardMenuPlace(const QWidget* control) {
    if (const auto* list = qobject_cast<const QAbstractItemView*>(control)) {
        const QModelIndex current = list->currentIndex();
        if (current.isValid()) {
            const QRect row = list->visualRect(current);
            // visualRect is in viewport coordinates, so it is mapped into the list; an empty rect
            // falls back to the control's centre.
            if (!row.isEmpty()) return list->viewport()->mapTo(list, row.center());
        }
    }
    return control->rect().center();
}

} // namespace quenmoor
