/*
 * Keeps a window's widgets in fixed logical coordinates and scales them to whatever size the
 * window takes. A LogicalLayout is owned by the window and found again through a window property.
 * For each tracked widget it records the logical geometry and font alongside the scaled ones it
 * last applied. An event filter on the window and on every tracked widget reacts to resizes,
 * moves, font changes and newly polished children. Any geometry or font that differs from what was
 * applied is taken as a new logical value, and applying_ marks the layout's own changes so the
 * filter ignores them. The logical stage is centred in the window, and the bands around it are
 * painted black.
 */
#include "quenmoor/platform/qt/logical_layout.h"

#include "quenmoor/platform/qt/scaled_style.h"
#include "quenmoor/platform/window_scale.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quenmoor {

namespace {

// Holds the window's LogicalLayout as a QObject pointer, which of() reads back.
const char* const kLayoutProperty = "quenmoorLogicalLayout";
// A widget with this property set to true is never tracked, and neither are its children, since
// track returns before reaching them.
const char* const kUnplacedProperty = "quenmoorUnplaced";

// Scales whichever unit the font uses: a pixel size is rounded and kept at least 1, while a point
// size is scaled without rounding. For example, 13 px at scale 1.5 gives 19.5, which rounds to 20.
QFont scaledFont(const QFont& logical, double scale) {
    QFont font = logical;
    if (logical.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(logical.pixelSize() * scale))));
    else
        font.setPointSizeF(logical.pointSizeF() * scale);
    return font;
}

// Compares only the sizes, in pixels and points, not the face or weight; fontChanged uses this to
// tell a size change from an inherited face change.
bool sameSize(const QFont& a, const QFont& b) {
    return a.pixelSize() == b.pixelSize() && a.pointSizeF() == b.pointSizeF();
}

// Rounds the edges rather than the size, so that neighbours placed edge to edge stay edge to edge.
QRect scaledRect(const QRect& logical, double scale, QPoint origin) {
    const auto at = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const int left = at(logical.x()), top = at(logical.y());
    // At scale 1.5, logical x 1 with width 1 gives edges 2 and 3. A neighbour starting at logical
    // x 2 also starts at 3, so no gap opens.
    const int right = at(logical.x() + logical.width()), bottom = at(logical.y() + logical.height());
    // The caller passes origin_ only for widgets placed directly on the window.
    return QRect(left, top, right - left, bottom - top).translated(origin);
}

} // namespace

// The property is set first so that of() finds this layout. The window's current font is taken as
// its logical font, and rescale runs after every existing child is tracked.
LogicalLayout::LogicalLayout(QWidget* window, QSize logicalSize)
    : QObject(window), window_(window), logicalSize_(logicalSize) {
    window_->setProperty(kLayoutProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    windowLogicalFont_ = window_->font();
    windowAppliedFont_ = windowLogicalFont_;
    window_->installEventFilter(this);
    trackChildren(window_);
    rescale();
}

// Clears the property, if window_ is still set, so that of() stops returning this layout.
LogicalLayout::~LogicalLayout() {
    if (window_) window_->setProperty(kLayoutProperty, QVariant());
}

// Looks up the layout of the widget's top-level window; the result is null for a null widget or
// for a window without a layout.
LogicalLayout* LogicalLayout::of(const QWidget* widget) {
    if (!widget) return nullptr;
    const QWidget* window = widget->window();
    return qobject_cast<LogicalLayout*>(window->property(kLayoutProperty).value<QObject*>());
}

// Returns 1.0 where there is no layout, so callers can scale unconditionally.
double LogicalLayout::scaleOf(const QWidget* widget) {
    const LogicalLayout* layout = of(widget);
    return layout ? layout->scale() : 1.0;
}

void LogicalLayout::leaveUnplaced(QWidget* widget) {
    widget->setProperty(kUnplacedProperty, true);
}

// The scaled logical area at origin_; its size comes from scaledExtent at the current scale.
QRect LogicalLayout::stage() const {
    const PixelExtent extent = scaledExtent({logicalSize_.width(), logicalSize_.height()}, scale_);
    return QRect(origin_, QSize(extent.width, extent.height));
}

QPoint LogicalLayout::toWindow(QPointF logical) const {
    // Rounded as the edges of scaled widgets are, so that a widget's logical corner is its corner.
    return origin_ + QPoint(static_cast<int>(std::lround(logical.x() * scale_)),
                            static_cast<int>(std::lround(logical.y() * scale_)));
}

// The inverse of toWindow, without rounding, so the logical point can be fractional.
QPointF LogicalLayout::toLogical(QPoint windowPosition) const {
    const QPoint p = windowPosition - origin_;
    return QPointF(p.x() / scale_, p.y() / scale_);
}

// Sums logical top-left corners up the parent chain, stopping at the window; untracked ancestors
// add their actual geometry, as logicalGeometry returns it.
QPoint LogicalLayout::logicalOffsetInWindow(const QWidget* widget) const {
    QPoint offset;
    for (const QWidget* w = widget; w && w != window_; w = w->parentWidget())
        offset += logicalGeometry(w).topLeft();
    return offset;
}

// Maps to window pixels, removes the origin and the scale, then subtracts the widget's logical
// offset to give a point in the widget's own logical coordinates.
QPointF LogicalLayout::widgetToLogical(const QWidget* widget, QPointF local) const {
    const QPointF inWindow = widget->mapTo(window_, local);
    return (inWindow - QPointF(origin_)) / scale_ - QPointF(logicalOffsetInWindow(widget));
}

QPointF LogicalLayout::logicalToWidget(const QWidget* widget, QPointF logical) const {
    const QPointF inWindow = (logical + QPointF(logicalOffsetInWindow(widget))) * scale_ + QPointF(origin_);
    return widget->mapFrom(window_, inWindow);
}

// An untracked widget reports its actual geometry as its logical one.
QRect LogicalLayout::logicalGeometry(const QWidget* widget) const {
    const auto it = placements_.constFind(const_cast<QWidget*>(widget));
    return it == placements_.constEnd() ? widget->geometry() : it->logical;
}

// The window's logical font is the one kept aside. A tracked widget gives its stored font only if
// it set one itself, otherwise the font it currently inherits.
QFont LogicalLayout::logicalFont(const QWidget* widget) const {
    if (widget == window_) return windowLogicalFont_;
    const auto it = placements_.constFind(const_cast<QWidget*>(widget));
    return it == placements_.constEnd() || !it->fontOwned ? widget->font() : it->logicalFont;
}

// Decides which containers have their children tracked: the window itself, and only plain QWidget,
// QFrame and QGroupBox or quenmoor classes that have no Qt layout. The check uses the exact class
// name, so Qt subclasses such as QLabel are not descended into.
bool LogicalLayout::hostsPlacedChildren(const QWidget* widget) const {
    if (widget == window_) return true;
    if (widget->layout()) return false;
    const char* name = widget->metaObject()->className();
    return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 || qstrcmp(name, "QGroupBox") == 0 ||
           qstrncmp(name, "quenmoor::", 10) == 0;
}

// Children that are windows of their own are skipped.
void LogicalLayout::trackChildren(QWidget* container) {
    if (!hostsPlacedChildren(container)) return;
    for (QObject* child : container->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) track(widget);
}

void LogicalLayout::track(QWidget* widget) {
    // Tracking a widget twice does nothing. Its current geometry and font become logical, and
    // fontOwned records whether the widget set its font explicitly.
    if (placements_.contains(widget) || widget->property(kUnplacedProperty).toBool()) return;
    Placement placement;
    placement.logical = widget->geometry();
    placement.applied = placement.logical;
    placement.fontOwned = widget->testAttribute(Qt::WA_SetFont);
    placement.logicalFont = widget->font();
    placement.appliedFont = placement.logicalFont;
    // stored refers into the hash, and place and applyFont update that entry in place.
    auto& stored = placements_.insert(widget, placement).value();
    widget->installEventFilter(this);
    // Their indicators grow with the window like their captions.
    if ((qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) &&
        !widget->testAttribute(Qt::WA_SetStyle))
        ScaledStyle::apply(widget);
    // Removes the entry when the widget is destroyed, so placements_ keeps no stale pointer.
    connect(widget, &QObject::destroyed, this, [this, widget] { placements_.remove(widget); });
    // The widget is scaled and given its font at once, then its own children are tracked, so a
    // tree is tracked from the top down.
    place(widget, stored);
    applyFont(widget, stored);
    trackChildren(widget);
}

void LogicalLayout::place(QWidget* widget, Placement& placement) {
    // Anything but the place we gave it is a new logical place from the widget's owner, whether we
    // saw it arrive or not (a hidden widget reports moves only when shown).
    if (widget->geometry() != placement.applied) placement.logical = widget->geometry();
    // Only widgets directly on the window are shifted by origin_; deeper widgets sit relative to
    // their parents, which are scaled already.
    const bool onWindow = widget->parentWidget() == window_;
    placement.applied = scaledRect(placement.logical, scale_, onWindow ? origin_ : QPoint());
    if (widget->geometry() == placement.applied) return;
    // applying_ keeps the Resize and Move events this causes from being read back as new logical
    // places.
    applying_ = true;
    widget->setGeometry(placement.applied);
    applying_ = false;
}

void LogicalLayout::applyFont(QWidget* widget, Placement& placement) {
    // A size set from outside since the last apply makes the widget's font its logical font and
    // the widget its owner; an unchanged applied size means the font is still the layout's.
    if (widget->testAttribute(Qt::WA_SetFont) && !sameSize(widget->font(), placement.appliedFont)) {
        placement.fontOwned = true;
        placement.logicalFont = widget->font();
    }
    // A widget without its own font inherits the window's scaled font, so it is left alone.
    if (!placement.fontOwned) return;
    placement.appliedFont = scaledFont(placement.logicalFont, scale_);
    if (widget->font() == placement.appliedFont) return;
    applying_ = true;
    widget->setFont(placement.appliedFont);
    applying_ = false;
}

void LogicalLayout::geometryChanged(QWidget* widget) {
    auto it = placements_.find(widget);
    // Only tracked widgets are placed again.
    if (it != placements_.end()) place(widget, *it);
}

void LogicalLayout::fontChanged(QWidget* widget) {
    if (widget == window_) {
        // A window font already at the applied size is the layout's own and is ignored. Any other
        // font becomes the new logical font and is replaced by its scaled form.
        if (sameSize(window_->font(), windowAppliedFont_)) return;
        windowLogicalFont_ = window_->font();
        windowAppliedFont_ = scaledFont(windowLogicalFont_, scale_);
        applying_ = true;
        window_->setFont(windowAppliedFont_);
        applying_ = false;
        return;
    }
    auto it = placements_.find(widget);
    // Untracked widgets, and tracked ones whose font is inherited, follow the window's scaled font
    // and need nothing here.
    if (it == placements_.end() || !widget->testAttribute(Qt::WA_SetFont)) return;
    const QFont current = widget->font();
    if (it->fontOwned && sameSize(current, it->appliedFont)) {
        // Only a face or weight passed down from a parent changed; the size stays ours.
        QFont logical = current;
        // For example, with a logical font of 10 pt shown at 15 pt, a new face arriving at 15 pt
        // makes the logical font that new face at 10 pt.
        if (it->logicalFont.pixelSize() > 0)
            logical.setPixelSize(it->logicalFont.pixelSize());
        else
            logical.setPointSizeF(it->logicalFont.pointSizeF());
        it->logicalFont = logical;
        it->appliedFont = current;
        return;
    }
    applyFont(widget, *it);
}

void LogicalLayout::rescale() {
    const QSize size = window_->size();
    // Recomputes scale_ with fitScale.
    scale_ = fitScale({logicalSize_.width(), logicalSize_.height()}, {size.width(), size.height()});
    const QSize stageSize = stage().size();
    // Centres the stage by halving the spare width and height. If the stage comes out at 800×600
    // in a 1000×600 window, origin_ is (100, 0).
    origin_ = QPoint((size.width() - stageSize.width()) / 2, (size.height() - stageSize.height()) / 2);
    windowAppliedFont_ = scaledFont(windowLogicalFont_, scale_);
    applying_ = true;
    if (window_->font() != windowAppliedFont_) window_->setFont(windowAppliedFont_);
    applying_ = false;
    // The hash order is arbitrary, but each widget's place depends only on its own logical rect
    // and scale_, so the order does not matter.
    for (auto it = placements_.begin(); it != placements_.end(); ++it) {
        place(it.key(), it.value());
        applyFont(it.key(), it.value());
    }
    window_->update();
}

void LogicalLayout::paintBands() {
    const QRect inner = stage();
    // When the stage fills the window there are no bands; otherwise everything outside the stage
    // is filled with black.
    if (inner == window_->rect()) return;
    QPainter painter(window_);
    const QRegion bands = QRegion(window_->rect()).subtracted(QRegion(inner));
    for (const QRect& band : bands) painter.fillRect(band, Qt::black);
}

bool LogicalLayout::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = static_cast<QWidget*>(watched);
    // Events caused by the layout's own changes are ignored entirely.
    if (applying_) return false;
    switch (event->type()) {
    case QEvent::Show:
        // A hidden window is told of its size only when shown.
        if (widget == window_) rescale();
        break;
    case QEvent::Resize:
        if (widget == window_)
            rescale();
        else
            geometryChanged(widget);
        break;
    case QEvent::Move:
        // The window's own moves change nothing inside it.
        if (widget != window_) geometryChanged(widget);
        break;
    case QEvent::FontChange:
        fontChanged(widget);
        break;
    case QEvent::ChildPolished:
        // ChildPolished reaches the parent when a child is polished, so widgets added later are
        // tracked at that point.
        if (hostsPlacedChildren(widget))
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
                child && !child->isWindow())
                track(child);
        break;
    case QEvent::Paint:
        // Runs before the window's own paintEvent, which still paints afterwards because the
        // filter returns false.
        if (widget == window_) paintBands();
        break;
    default:
        break;
    }
    // Never consumes an event, so every widget still handles it as usual.
    return false;
}

} // namespace quenmoor
