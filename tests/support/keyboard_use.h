#pragma once

// What a keyboard user sees: the frame round the control that has the keyboard, and the context
// menu a key opens.

#include "quenmoor/platform/qt/focus_frame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace quenmoor::test {

// Gives the control the keyboard as Tab does and says whether the window shows the focus frame's
// colour just outside each of its four edges.
inline bool framedInFocusColour(QWidget* window, QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect edges(control->mapTo(window, QPoint(0, 0)), control->size());
    const QPoint outside[] = {{edges.left() - 2, edges.center().y()},
                              {edges.right() + 2, edges.center().y()},
                              {edges.center().x(), edges.top() - 2},
                              {edges.center().x(), edges.bottom() + 2}};
    for (const QPoint& p : outside) {
        const QPoint pixel = (QPointF(p) * ratio).toPoint();
        if (shot.rect().contains(pixel) && shot.pixelColor(pixel) != kFocusFrameColour) return false;
    }
    return true;
}

struct OpenedMenu {
    QStringList actions; // the texts of its actions; empty when no menu opened
    QRect geometry;      // where it opened, on the screen
};

// Presses the key on the control and reads, then closes, the context menu it opens.
inline OpenedMenu menuOpenedBy(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    OpenedMenu opened;
    QTimer::singleShot(0, [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                if (!action->isSeparator()) opened.actions << action->text();
            opened.geometry = menu->geometry();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    QTest::keyClick(control, key, modifiers);
    // When no menu opened, the look happens here, while `opened` still lives.
    QCoreApplication::processEvents();
    return opened;
}

} // namespace quenmoor::test
