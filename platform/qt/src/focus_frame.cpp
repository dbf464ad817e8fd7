#include "quenmoor/platform/qt/focus_frame.h"

#include "quenmoor/platform/qt/logical_layout.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenmoor {

FocusFrame* FocusFrame::install(QWidget* window) {
    return new FocusFrame(window);
}

FocusFrame::FocusFrame(QWidget* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("FocusFrame"));
    // A frame to look at only: clicks and the pointer's tool tips reach the controls under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // It follows the controls' real places, which the window's logical layout has already scaled.
    LogicalLayout::leaveUnplaced(this);
    hide();
    window_->installEventFilter(this);
    for (QObject* child : window_->children())
        if (child != this && child->isWidgetType()) child->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

int FocusFrame::thickness() const {
    return std::max(2, static_cast<int>(std::lround(2 * LogicalLayout::scaleOf(window_))));
}

void FocusFrame::follow(QWidget* focused) {
    // What shows the keyboard's place is the control, not an inner part it hands the focus to.
    while (focused && focused->parentWidget() && focused->parentWidget()->focusProxy() == focused)
        focused = focused->parentWidget();
    if (framed_ == focused) return;
    for (QWidget* w = framed_; w && w != window_; w = w->parentWidget()) w->removeEventFilter(this);
    framed_ = focused && focused != window_ && focused->window() == window_ ? focused : nullptr;
    // The control and every container between it and the window: any of them may move or hide it.
    for (QWidget* w = framed_; w && w != window_; w = w->parentWidget()) w->installEventFilter(this);
    place();
}

void FocusFrame::place() {
    if (!framed_ || !framed_->isVisibleTo(window_) || !window_->isVisible()) {
        hide();
        return;
    }
    const int edge = thickness() + 1;
    const QRect control(framed_->mapTo(window_, QPoint(0, 0)), framed_->size());
    setGeometry(control.adjusted(-edge, -edge, edge, edge));
    raise();
    show();
    update();
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int t = thickness();
    const QRect outer = rect();
    // A black line outside, then the colour up to the control's edge.
    const QRegion ring = QRegion(outer).subtracted(QRegion(outer.adjusted(t + 1, t + 1, -t - 1, -t - 1)));
    painter.setClipRegion(ring);
    painter.fillRect(outer, Qt::black);
    painter.fillRect(outer.adjusted(1, 1, -1, -1), kFocusFrameColour);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A control made later lies over the frame until the frame is raised again.
        if (watched == window_) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child != this && child->isWidgetType()) child->installEventFilter(this);
            if (isVisible()) raise();
        }
        break;
    case QEvent::ZOrderChange:
        // Another of the window's children was raised over the frame.
        if (watched != this && watched != window_ && isVisible()) raise();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == window_ || watched == framed_.data() ||
            (framed_ && static_cast<QWidget*>(watched)->isAncestorOf(framed_)))
            place();
        break;
    default:
        break;
    }
    return false;
}

} // namespace quenmoor
