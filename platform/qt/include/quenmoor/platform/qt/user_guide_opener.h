#pragma once

#include <functional>
#include <string>

class QWidget;

namespace quenmoor {

// Opens the user guide installed with the program (see installedUserGuide) in the desktop's
// default viewer for it: a browser for the HTML page, whatever opens Markdown for the clone's guide.
// Tells the user through message, with the place looked at, when there is no guide or nothing
// opens it.
void openUserGuide(const std::function<void(const std::string&)>& message);

// Makes F1 in the window open the user guide, telling failures through message.
void addUserGuideKey(QWidget* window, std::function<void(const std::string&)> message);

} // namespace quenmoor
