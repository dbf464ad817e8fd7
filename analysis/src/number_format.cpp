/*
 * Writes numbers as decimal text: NumberText gives the plain form up to 15 significant digits with
 * no exponent, and FormatNumber follows a pattern of '0' and '#' digit positions, one '.', '%',
 * quoted or backslash-escaped literals, and an optional second section after ';' for negative
 * values. A pattern is parsed into sections of tokens, and each section is filled from printf's
 * rounding of the magnitude.
 */
#include "quenmoor/analysis/number_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace quenmoor {

std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0) return "0";

    // printf rounds the exact binary value to 15 significant digits, ties to even.
    char buffer[64];
    // Gives one digit, a point, 14 digits and an exponent: 1234.5 becomes "1.23450000000000e+03",
    // so the digits are "12345" once trailing zeros go, and the exponent is 3.
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // The first digit stands for 10^exponent.
    std::string text = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // No leading zero: 0.05 has digits "5" and exponent −2, giving ".05".
    if (exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else if (exponent + 1 >= count) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return text;
}

namespace {

// One section of a pattern, read into literal runs and digit positions.
struct Token {
    enum Kind { Literal, IntegerDigit, Point, FractionDigit } kind;
    std::string text; // Literal
};

struct Section {
    std::vector<Token> tokens;
    int percents = 0;
    int integerDigits = 0;
    int minimumInteger = 0; // integer positions from the first '0' on
    int fractionDigits = 0;
    int minimumFraction = 0; // fraction positions up to the last '0'
};

void addLiteral(Section& section, std::string_view text) {
    if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal)
        section.tokens.back().text += text;
    else
        section.tokens.push_back({Token::Literal, std::string(text)});
}

std::vector<Section> parsePattern(std::string_view pattern) {
    // Starts with one section, so an empty pattern still gives a section, with no tokens.
    std::vector<Section> sections(1);
    bool afterPoint = false;
    bool seenIntegerZero = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        Section& s = sections.back();
        const char ch = pattern[i];
        if (ch == ';') {
            sections.emplace_back();
            // Each section tracks its own point and first '0' afresh.
            afterPoint = seenIntegerZero = false;
        } else if (ch == '\\') {
            // A backslash at the end of the pattern adds nothing.
            if (i + 1 < pattern.size()) addLiteral(s, pattern.substr(++i, 1));
        } else if (ch == '"') {
            const std::size_t end = pattern.find('"', i + 1);
            // A quote left open takes the rest of the pattern as literal text.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            addLiteral(s, pattern.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (ch == '0' || ch == '#') {
            const bool always = ch == '0';
            if (afterPoint) {
                s.tokens.push_back({Token::FractionDigit, {}});
                ++s.fractionDigits;
                if (always) s.minimumFraction = s.fractionDigits;
            } else {
                s.tokens.push_back({Token::IntegerDigit, {}});
                ++s.integerDigits;
                if (always) seenIntegerZero = true;
                // From the first '0' on, every integer position is required, '#' included: "#0#"
                // requires two digits.
                if (seenIntegerZero) ++s.minimumInteger;
            }
        } else if (ch == '.' && !afterPoint) {
            s.tokens.push_back({Token::Point, {}});
            afterPoint = true;
        } else {
            // A '%' scales the value by 100 in formatSection and also stays in the text as a
            // literal.
            if (ch == '%') ++s.percents;
            addLiteral(s, pattern.substr(i, 1));
        }
    }
    return sections;
}

// Formats a magnitude (not negative) with one section; `isZero` tells whether every digit of the
// rounded value is 0.
std::string formatSection(const Section& s, double magnitude, bool& isZero) {
    magnitude = std::fabs(magnitude); // also turns -0 into 0
    for (int i = 0; i < s.percents; ++i) magnitude = magnitude * 100.0;

    // printf rounds the exact binary value to the last digit shown, ties to even.
    std::vector<char> buffer(
        static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", s.fractionDigits, magnitude)) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", s.fractionDigits, magnitude);
    const std::string rounded(buffer.data());

    const std::size_t point = rounded.find('.');
    std::string integer = rounded.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : rounded.substr(point + 1);
    isZero = integer.find_first_not_of('0') == std::string::npos &&
             fraction.find_first_not_of('0') == std::string::npos;

    // Leading zeros go before padding back to the required count, so with no required integer
    // digit 0.5 writes as ".5".
    integer.erase(0, integer.find_first_not_of('0'));
    if (static_cast<int>(integer.size()) < s.minimumInteger)
        integer.insert(0, static_cast<std::size_t>(s.minimumInteger) - integer.size(), '0');
    // Trailing zeros go down to the required fraction count, so with "0.0#" the value 1.5 keeps
    // "5" and 1 keeps "0".
    while (static_cast<int>(fraction.size()) > s.minimumFraction && fraction.back() == '0')
        fraction.pop_back();

    // Integer digits beyond the positions of the pattern go with its first integer position.
    const int extra = static_cast<int>(integer.size()) - s.integerDigits;
    std::string text;
    int integerIndex = 0, fractionIndex = 0;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            text += t.text;
            break;
        case Token::IntegerDigit: {
            // Surplus digits go at the first position: 123 with pattern "0" gives extra 2, writing
            // "12" and then "3".
            if (integerIndex == 0 && extra > 0) text += integer.substr(0, static_cast<std::size_t>(extra));
            const int at = integerIndex + extra;
            if (at >= 0) text += integer[static_cast<std::size_t>(at)];
            ++integerIndex;
            break;
        }
        case Token::Point:
            // With no integer positions the integer digits are written at the point.
            if (s.integerDigits == 0) text += integer;
            // The point is written only when fraction digits remain.
            if (!fraction.empty()) text += '.';
            break;
        case Token::FractionDigit:
            if (fractionIndex < static_cast<int>(fraction.size()))
                text += fraction[static_cast<std::size_t>(fractionIndex)];
            ++fractionIndex;
            break;
        }
    }
    return text;
}

} // namespace

std::string FormatNumber(double value, std::string_view pattern) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";

    const std::vector<Section> sections = parsePattern(pattern);
    bool isZero = false;
    // Negative zero fails the test and so takes the first section.
    if (!(value < 0)) return formatSection(sections[0], value, isZero);

    // A negative value that rounds to zero is written as zero is, never as "-0.000" or "-0".
    if (sections.size() >= 2) {
        std::string text = formatSection(sections[1], -value, isZero);
        // A negative value that rounds to zero in the negative section is written by the first
        // section as plain zero.
        return isZero ? formatSection(sections[0], 0.0, isZero) : text;
    }
    std::string text = formatSection(sections[0], -value, isZero);
    // Without a negative section, a minus sign goes before the text unless every digit rounded to
    // 0.
    return isZero ? text : "-" + text;
}

} // namespace quenmoor
