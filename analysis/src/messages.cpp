/*
 * Hands the text to the callback when one is set, else prints it to standard error.
 */
#include "quenmoor/analysis/messages.h"

#include <cstdio>

namespace quenmoor {

void showMessage(const MessageFn& fn, const std::string& text) {
    if (fn) {
        fn(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

} // namespace quenmoor
