#pragma once

// Walks a window's controls with the Tab key, as a keyboard user does.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace quenmoor::test {

// The object names of the controls Tab visits, once round the window, from the control named
// start. A control reached twice before the round closes ends the walk too.
inline QStringList tabWalk(QWidget* window, const QString& start) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return {QStringLiteral("(window not active)")};
    auto* first = window->findChild<QWidget*>(start);
    if (!first) return {QStringLiteral("(no ") + start + QStringLiteral(")")};
    first->setFocus(Qt::TabFocusReason);
    QStringList names{start};
    QList<QWidget*> seen{first};
    for (int step = 0; step < 100; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || seen.contains(focused)) break;
        seen << focused;
        names << focused->objectName();
    }
    return names;
}

} // namespace quenmoor::test
