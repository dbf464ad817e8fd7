/*
 * Builds one JSON document as text by appending to text_. The stack open_ holds one entry per
 * unclosed object or array, with its closing bracket and whether it has had an element yet.
 * afterKey_ is set between a key and its value. Every value call goes through beforeValue, which
 * places commas and rejects a value where none may stand; key does its own comma handling. text()
 * hands the document out only once a single top-level value is complete. jsonString escapes
 * strings and replaces each byte that does not start valid UTF-8 with U+FFFD.
 */
#include "quenmoor/platform/json_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace quenmoor {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // Second bytes from 0xA0 up exclude overlong three-byte forms.
        if (b0 == 0xE0) low = 0xA0;
        // Capping the second byte at 0x9F keeps out the surrogates U+D800..U+DFFF.
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        // Second bytes from 0x90 up exclude overlong four-byte forms.
        if (b0 == 0xF0) low = 0x90;
        // Capping the second byte at 0x8F keeps code points at or below U+10FFFF.
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as invalid.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

} // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        const std::size_t length = utf8Length(text, i);
        // Only one byte is replaced at a time, so "\xE0\x80\x80" gives three U+FFFD: the second
        // byte 0x80 is below 0xA0, and each lone 0x80 after it fails too.
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else {
            out += text.substr(i, length);
            i += length;
        }
    }
    out += '"';
    return out;
}

void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!open_.empty()) {
        // Inside an object, a value that has no key pending is an error. The afterKey_ case has
        // already returned above.
        if (open_.back().closer == '}') throw std::logic_error("a value in a JSON object needs its key");
        // Every element but the first of an array is preceded by a comma.
        if (!open_.back().first) text_ += ',';
        open_.back().first = false;
    } else if (!text_.empty()) {
        throw std::logic_error("a JSON document holds one value");
    }
}

void JsonWriter::open(char bracket) {
    beforeValue();
    text_ += bracket;
    open_.push_back({bracket == '{' ? '}' : ']', true});
}

void JsonWriter::close(char bracket) {
    // Closing is also refused while a key still waits for its value.
    if (open_.empty() || afterKey_ || open_.back().closer != bracket)
        throw std::logic_error("JSON closed where it is not open, or after a key without its value");
    open_.pop_back();
    text_ += bracket;
}

const std::string& JsonWriter::text() const {
    // An empty writer, an open container or a dangling key all count as unfinished.
    if (text_.empty() || !open_.empty() || afterKey_)
        throw std::logic_error("the JSON document is unfinished");
    return text_;
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    if (open_.empty() || open_.back().closer != '}' || afterKey_)
        throw std::logic_error("a JSON key stands only in an object, before its value");
    // Keys take the comma, so the value that follows adds none.
    if (!open_.back().first) text_ += ',';
    open_.back().first = false;
    text_ += jsonString(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    text_ += jsonString(text);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    // NaN and the infinities have no JSON form and become null.
    if (!std::isfinite(number)) return null();
    beforeValue();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    beforeValue();
    // The longest int64 text, "-9223372036854775808", is 20 characters, so 24 bytes suffice.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    text_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    text_ += "null";
    return *this;
}

} // namespace quenmoor
