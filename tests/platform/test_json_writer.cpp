// The JSON writer of the command-line reports: escaping, UTF-8 kept or mended, numbers, nesting.

#include "quenmoor/platform/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quenmoor;

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
        {"a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
        {std::string("nul\0bell\007del\177", 13), R"("nul\u0000bell\u0007del\u007f")"},
        {"Ré – ♪ 🎵", "\"Ré – ♪ 🎵\""},
        {"Caf\xE9", "\"Caf\xEF\xBF\xBD\""},                           // a Windows-1252 é
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                 // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // a surrogate
        {"cut \xE2\x99", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    // Each byte that cannot begin or continue a valid sequence becomes its own U+FFFD (EF BF BD):
    // the lone E9 gives one, the overlong C0 AF two, the encoded surrogate ED A0 80 three, and the
    // cut-off E2 99 two.
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(JsonWriter, NestsObjectsAndArraysWithTheirSeparators) {
    JsonWriter json;
    // Each builder call returns the writer, so one document may be written across several
    // statements; the commas and colons in the expected text come from the writer, not from the
    // caller.
    json.beginObject()
        .key("voicing")
        .value("Take 1")
        .key("bins")
        .value(32768)
        .key("binWidth")
        .value(0.9765625);
    json.key("ok").value(true).key("none").null().key("peaks").beginArray().value(0.1).value(-2.5e-300);
    // An empty object inside an array and an empty array as a value both come out with nothing
    // between their brackets.
    json.beginObject().endObject().endArray().key("empty").beginArray().endArray().endObject();
    EXPECT_EQ(json.text(), R"({"voicing":"Take 1","bins":32768,"binWidth":0.9765625,"ok":true,"none":null,)"
                           R"("peaks":[0.1,-2.5e-300,{}],"empty":[]})");
}

TEST(JsonWriter, NumbersReadBackExactlyAndNonFiniteOnesBecomeNull) {
    JsonWriter json;
    json.beginArray().value(1.0 / 3).value(std::numeric_limits<double>::quiet_NaN());
    // 9007199254740993 is 2^53 + 1, which no double can hold, so the expected text shows the
    // 64-bit integer is written digit for digit, while 1/3 gets the 16 digits that read back as
    // the same double.
    json.value(-std::numeric_limits<double>::infinity()).value(std::int64_t{-9007199254740993}).endArray();
    EXPECT_EQ(json.text(), "[0.3333333333333333,null,null,-9007199254740993]");
}

// Every way of misusing the writer throws before a byte of invalid JSON is written, and the text
// of an unfinished document is never handed out.
TEST(JsonWriter, CannotWriteInvalidJson) {
    using Step = std::function<void(JsonWriter&)>;
    // Each case names its misuse for the failure message, lists the steps that set the writer up,
    // and gives the one step that must be refused.
    const struct {
        const char* misuse;
        std::vector<Step> before;
        Step step;
    } cases[] = {
        {"a second document", {[](JsonWriter& j) { j.value(1); }}, [](JsonWriter& j) { j.value(2); }},
        {"a key at the top", {}, [](JsonWriter& j) { j.key("x"); }},
        {"a key in an array", {[](JsonWriter& j) { j.beginArray(); }}, [](JsonWriter& j) { j.key("x"); }},
        {"two keys in a row",
         {[](JsonWriter& j) { j.beginObject().key("a"); }},
         [](JsonWriter& j) { j.key("b"); }},
        {"a value without its key",
         {[](JsonWriter& j) { j.beginObject(); }},
         [](JsonWriter& j) { j.value(1); }},
        {"an object without its key",
         {[](JsonWriter& j) { j.beginObject().key("a").value(1); }},
         [](JsonWriter& j) { j.beginObject(); }},
        {"closing what is not open", {}, [](JsonWriter& j) { j.endObject(); }},
        {"closing an array as an object",
         {[](JsonWriter& j) { j.beginArray(); }},
         [](JsonWriter& j) { j.endObject(); }},
        {"closing an object as an array",
         {[](JsonWriter& j) { j.beginObject(); }},
         [](JsonWriter& j) { j.endArray(); }},
        {"closing after a key",
         {[](JsonWriter& j) { j.beginObject().key("a"); }},
         [](JsonWriter& j) { j.endObject(); }},
        {"the text of nothing", {}, [](JsonWriter& j) { (void)j.text(); }},
        {"the text of an open array",
         {[](JsonWriter& j) { j.beginArray().value(1); }},
         [](JsonWriter& j) { (void)j.text(); }},
        {"the text after a key",
         {[](JsonWriter& j) { j.beginObject().key("a"); }},
         [](JsonWriter& j) { (void)j.text(); }},
    };
    // A fresh writer for each case; the setup steps are valid on their own, so only the final step
    // may throw, and it must throw std::logic_error.
    for (const auto& c : cases) {
        JsonWriter json;
        for (const Step& step : c.before) step(json);
        EXPECT_THROW(c.step(json), std::logic_error) << c.misuse;
    }
}
