// Number text: fixed-point formatting with halves rounded away from zero, strict reading.
#include "platform/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// True when value * 10^decimals lies exactly halfway between two integers. That happens only
// when value * 2^(decimals+1) is an odd integer (the factor 5^decimals is odd), and scaling by
// a power of two is exact, so the test needs no decimal arithmetic.
bool IsExactHalf(double value, int decimals) {
    double scaled = std::ldexp(value, decimals + 1);
    if (!std::isfinite(scaled) || scaled != std::trunc(scaled)) return false;
    return std::fmod(std::fabs(scaled), 2.0) == 1.0;
}

// printf's digits of value with the given decimals; printf rounds the exact binary value to
// nearest, which is what we want except on exact halves.
std::string PrintDigits(double value, int decimals) {
    char small[64];
    int n = std::snprintf(small, sizeof small, "%.*f", decimals, value);
    if (n < static_cast<int>(sizeof small)) return std::string(small, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Drops the last digit (a 5) of an exact half and adds one unit in the new last place to the
// magnitude: rounding away from zero done on the decimal text itself.
std::string RoundHalfAway(std::string text) {
    text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    int i = static_cast<int>(text.size()) - 1;
    for (; i >= 0; --i) {
        char& c = text[static_cast<size_t>(i)];
        if (c == '.') continue;
        if (c < '0' || c > '9') break;
        if (c == '9') {
            c = '0';
            continue;
        }
        ++c;
        return text;
    }
    // Every digit was 9: a new leading 1 after the sign.
    size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    text.insert(at, 1, '1');
    return text;
}

bool IsZeroText(const std::string& text) {
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

} // namespace

void AppendFixed(std::string& out, double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    std::string text = IsExactHalf(value, decimals) ? RoundHalfAway(PrintDigits(value, decimals + 1))
                                                    : PrintDigits(value, decimals);
    // -0.001 with two decimals is "0.00", not "-0.00".
    if (!text.empty() && text[0] == '-' && std::isfinite(value) && IsZeroText(text))
        text.erase(0, 1);
    if (static_cast<int>(text.size()) < width) out.append(width - text.size(), ' ');
    out += text;
}

std::string FormatFixed(double value, int width, int decimals) {
    std::string out;
    AppendFixed(out, value, width, decimals);
    return out;
}

std::string FormatInteger(long value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

char* WriteInteger(char* at, long value) {
    return std::to_chars(at, at + IntegerTextRoom, value).ptr;
}

namespace {

std::size_t Digits(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9')
        ++n;
    return n;
}

std::size_t SignLength(std::string_view text) {
    return !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
}

} // namespace

bool ParseInteger(std::string_view text, long& value, long min, long max) {
    std::size_t at = SignLength(text);
    if (at == text.size() || Digits(text, at) != text.size() - at) return false;
    long parsed = 0;
    // from_chars takes a minus sign but no plus sign.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < min || parsed > max) return false;
    value = parsed;
    return true;
}

bool ParseInteger(std::string_view text, int& value, int min, int max) {
    long parsed = 0;
    if (!ParseInteger(text, parsed, min, max)) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool IsRealText(std::string_view text) {
    std::size_t at = SignLength(text);
    std::size_t whole = Digits(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = Digits(text, at);
        at += fraction;
    }
    if (whole + fraction == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        std::size_t exponent = Digits(text, at);
        if (exponent == 0) return false;
        at += exponent;
    }
    return at == text.size();
}

bool ParseReal(std::string_view text, double& value) {
    if (!IsRealText(text)) return false;
    std::string copy(text); // strtod needs the terminating NUL
    double parsed = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}
