#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenmoor {

// The JSON text of a string, quotes included: quote, backslash and control characters escaped,
// valid UTF-8 kept as it stands and every byte that is not valid UTF-8 replaced by U+FFFD, so that
// the result is always valid JSON whatever the bytes (file names may be in any encoding).
std::string jsonString(std::string_view text);

// Writes one JSON document, compact, value by value; objects and arrays nest. Separators come by
// themselves; inside an object every value follows its key(). Several modules may add their keys
// to the same object in turn. It cannot write invalid JSON: a key outside an object or twice in a
// row, a value in an object without its key, a close that does not match the open, a second
// document, or asking for the text of an unfinished one throws std::logic_error.
class JsonWriter {
  public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    // The shortest text that reads back as the same double; NaN and infinities, which JSON cannot
    // hold, become null.
    JsonWriter& value(double number);
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(int number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();

    // The whole document; throws while it is unfinished.
    const std::string& text() const;

  private:
    struct Open {
        char closer; // '}' for an object, ']' for an array
        bool first;  // nothing written in it yet
    };

    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string text_;
    std::vector<Open> open_;
    bool afterKey_ = false;
};

} // namespace quenmoor
