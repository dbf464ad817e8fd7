#pragma once

#include <QFont>

#include <string>
#include <vector>

class QComboBox;
class QDialog;
class QListWidget;
class QWidget;

namespace quenmoor {

// The windows' sans-serif face at the given point size.
QFont windowFont(double points);

// White text on a filled black background.
void paintBlack(QWidget* window);

// Shows the entries in the list or box, each with its whole text as its tool tip. When it already
// holds exactly these texts it is left alone, so that a periodic refresh does not reset its scroll position
// or current item. Signals are not blocked here; callers that must not react to the change block them.
void showEntries(QListWidget* list, const std::vector<std::string>& entries);
void showEntries(QComboBox* box, const std::vector<std::string>& entries);

// The width a combo box gives the text it shows, in its own pixels.
int textRoom(const QComboBox* box);

// Makes each row of a list as tall as the list's view, so that a list one row high shows one whole
// row at every window scale, never a half of the next; the rows follow the view's later changes of
// size too.
void fitRowsToView(QListWidget* list);

// Tab walks the window's controls in reading order: by rows from the top, each row from the left;
// controls whose tops lie within a few pixels of a row's first one belong to that row. Controls are
// the widgets that take focus by Tab, not counting the insides of one that does (a combo box's).
// Call once every control is in its place; controls made later follow in the order they are made.
void setTabOrderByPlace(QWidget* window);

// A warning box over the window, titled with the window's title.
void showWarning(QWidget* window, const std::string& text);

// The width a window needs for a window manager to show its whole title beside its icon and
// buttons.
int titleWidth(const QString& title);
// Widens a dialog to that width at least, so that its title is not cut short.
void fitTitle(QDialog* dialog);

} // namespace quenmoor
