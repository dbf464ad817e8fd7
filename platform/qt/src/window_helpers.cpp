#include "quenmoor/platform/qt/window_helpers.h"

#include "quenmoor/platform/qt/file_names.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>

namespace quenmoor {

namespace {

template <class View, class TextAt, class SetTip>
void replaceWhenChanged(View* view, const std::vector<std::string>& entries, TextAt textAt, SetTip setTip) {
    QStringList texts;
    for (const auto& entry : entries) texts << displayTextOfName(entry);
    bool same = view->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) same = textAt(i) == texts[i];
    if (!same) {
        view->clear();
        view->addItems(texts);
        // A name longer than the list is wide shows whole in its tool tip.
        for (int i = 0; i < texts.size(); ++i) setTip(i, texts[i]);
    }
}

// Refits a list's rows whenever its view changes size, whoever changed it.
class RowFitter : public QObject {
  public:
    explicit RowFitter(QListWidget* list) : QObject(list), list_(list) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) fitRowsToView(list_);
        return false;
    }

  private:
    QListWidget* list_;
};

} // namespace

QFont windowFont(double points) {
    // The layout was drawn for a narrow 8-point system face; Liberation Sans (fonts-liberation) has
    // close metrics, where the usual substitute is wide enough to cut captions off.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void paintBlack(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void showEntries(QListWidget* list, const std::vector<std::string>& entries) {
    replaceWhenChanged(
        list, entries, [list](int i) { return list->item(i)->text(); },
        [list](int i, const QString& text) { list->item(i)->setToolTip(text); });
}

void showEntries(QComboBox* box, const std::vector<std::string>& entries) {
    replaceWhenChanged(
        box, entries, [box](int i) { return box->itemText(i); },
        [box](int i, const QString& text) { box->setItemData(i, text, Qt::ToolTipRole); });
}

int textRoom(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .width();
}

void fitRowsToView(QListWidget* list) {
    if (!list->findChild<RowFitter*>(QString(), Qt::FindDirectChildrenOnly))
        list->viewport()->installEventFilter(new RowFitter(list));
    const QSize row(list->viewport()->width(), list->viewport()->height());
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->sizeHint() != row) list->item(i)->setSizeHint(row);
}

void setTabOrderByPlace(QWidget* window) {
    const auto insideFocusable = [window](const QWidget* widget) {
        for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
            if (w->focusPolicy() & Qt::TabFocus) return true;
        return false;
    };
    struct Stop {
        QWidget* widget;
        QPoint place;
    };
    std::vector<Stop> stops;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->isWindow() && !insideFocusable(widget))
            stops.push_back({widget, widget->mapTo(window, QPoint(0, 0))});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.place.y() < b.place.y(); });
    // Tops a few pixels apart (a list box and the buttons beside it) still read as one row.
    constexpr int kRowSlack = 8;
    for (auto row = stops.begin(); row != stops.end();) {
        const int top = row->place.y();
        const auto end =
            std::find_if(row, stops.end(), [top](const Stop& s) { return s.place.y() > top + kRowSlack; });
        std::stable_sort(row, end, [](const Stop& a, const Stop& b) { return a.place.x() < b.place.x(); });
        row = end;
    }
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].widget, stops[i].widget);
}

void showWarning(QWidget* window, const std::string& text) {
    QMessageBox::warning(window, window->windowTitle(), QString::fromStdString(text));
}

int titleWidth(const QString& title) {
    // Window managers draw titles in a bold face up to a fifth larger than the application's,
    // beside an icon and three buttons, with margins around each.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    else
        font.setPixelSize(font.pixelSize() * 6 / 5);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height() + 24;
}

void fitTitle(QDialog* dialog) {
    const int needed = titleWidth(dialog->windowTitle());
    // An input dialog makes its layout only once asked for its size.
    dialog->minimumSizeHint();
    // A strut in the dialog's own layout, which may set the dialog's size itself (an input dialog's
    // does) and would undo a minimum width set from outside.
    if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout());
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        const QMargins margins = box->contentsMargins();
        box->addStrut(needed - margins.left() - margins.right());
    } else {
        dialog->setMinimumWidth(needed);
    }
}

} // namespace quenmoor
