#include "quenmoor/platform/window_helpers.h"

#include "quenmoor/platform/file_names.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace quenmoor {

namespace {

template <class View, class TextAt>
void replaceWhenChanged(View* view, const std::vector<std::string>& entries, TextAt textAt) {
    QStringList texts;
    for (const auto& entry : entries) texts << displayTextOfName(entry);
    bool same = view->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) same = textAt(i) == texts[i];
    if (!same) {
        view->clear();
        view->addItems(texts);
    }
}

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
    replaceWhenChanged(list, entries, [list](int i) { return list->item(i)->text(); });
}

void showEntries(QComboBox* box, const std::vector<std::string>& entries) {
    replaceWhenChanged(box, entries, [box](int i) { return box->itemText(i); });
}

void fitRowsToView(QListWidget* list) {
    const QSize row(list->viewport()->width(), list->viewport()->height());
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(row);
}

void showWarning(QWidget* window, const std::string& text) {
    QMessageBox::warning(window, window->windowTitle(), QString::fromStdString(text));
}

} // namespace quenmoor
