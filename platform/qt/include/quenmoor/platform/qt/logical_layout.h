#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace quenmoor {

// Lets a window laid out by hand for a fixed logical size (800 × 600) fill any window size. Every
// widget keeps being placed and sized in logical coordinates by the code that owns it; the layout
// notices each such placement and font and moves the real widget to the scaled place, with the
// scaled font, so widgets stay real widgets (focus, tool tips, accessibility) and text is drawn at
// the screen's resolution. The scale is uniform; when the window's aspect differs from the logical
// one, the logical area is centred and the bands beside it are painted black.
//
// Widgets placed by the layout: the window's own children and the children of plain containers
// (QWidget, QFrame, QGroupBox and this program's own widgets) without a QLayout; the insides of
// compound widgets (lists, combo boxes, scroll bars) are left to those widgets. Check boxes and
// option buttons placed here get a ScaledStyle, so that their indicators grow with the window too.
class LogicalLayout : public QObject {
    Q_OBJECT
  public:
    LogicalLayout(QWidget* window, QSize logicalSize);
    ~LogicalLayout() override;

    // The layout of the window, or of the window a widget sits in; null when it has none.
    static LogicalLayout* of(const QWidget* widget);
    // The scale of the window the widget sits in; 1 when it has no logical layout.
    static double scaleOf(const QWidget* widget);
    // Keeps the layout's hands off a widget that places itself in window pixels (an overlay that
    // follows other widgets). Call before the widget is shown.
    static void leaveUnplaced(QWidget* widget);

    double scale() const { return scale_; }
    QSize logicalSize() const { return logicalSize_; }
    // The logical area inside the window, in window pixels.
    QRect stage() const;
    // Window pixels from logical coordinates, and back.
    QPoint toWindow(QPointF logical) const;
    QPointF toLogical(QPoint windowPosition) const;
    // A point in a widget's own pixels as a logical point in the widget, and back: what a pointer
    // readout needs, whatever the rounding of the widget's scaled edges.
    QPointF widgetToLogical(const QWidget* widget, QPointF local) const;
    QPointF logicalToWidget(const QWidget* widget, QPointF logical) const;
    // The logical place of a widget as its owner set it (its real geometry when not tracked).
    QRect logicalGeometry(const QWidget* widget) const;
    // The logical font of a widget (its real font when not tracked).
    QFont logicalFont(const QWidget* widget) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Placement {
        QRect logical;
        QRect applied;
        bool fontOwned = false; // the owner set a font on the widget
        QFont logicalFont;
        QFont appliedFont;
    };

    void track(QWidget* widget);
    void trackChildren(QWidget* container);
    bool hostsPlacedChildren(const QWidget* widget) const;
    QPoint logicalOffsetInWindow(const QWidget* widget) const;
    void geometryChanged(QWidget* widget);
    void fontChanged(QWidget* widget);
    void place(QWidget* widget, Placement& placement);
    void applyFont(QWidget* widget, Placement& placement);
    void rescale();
    void paintBands();

    QWidget* window_;
    QSize logicalSize_;
    double scale_ = 1.0;
    QPoint origin_;
    QFont windowLogicalFont_;
    QFont windowAppliedFont_;
    QHash<QWidget*, Placement> placements_;
    bool applying_ = false;
};

} // namespace quenmoor
