#pragma once

#include <functional>
#include <string>

namespace quenmoor {

// Shows a message to the user: the windows pass a message box, tools print to standard error.
using MessageFn = std::function<void(const std::string&)>;
// Lets pending window events run: the windows pass QCoreApplication::processEvents, tools and
// tests pass their own (or nothing).
using YieldFn = std::function<void()>;

// Calls fn when it is set, else writes the text to standard error.
void showMessage(const MessageFn& fn, const std::string& text);

} // namespace quenmoor
