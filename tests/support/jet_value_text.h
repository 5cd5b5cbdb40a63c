// The text form of stored values used by the expected contents of Jet files:
// Null as \N, text with backslash, tab, CR and LF escaped, doubles as the
// shortest text that reads back the same (in the style 0.0, 3245.0, 1e-05),
// Money as its exact decimal, Booleans as 0 or 1, dates as ISO date-times.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "occupations/jet/jet_database.h"

namespace zorv::testing {

// Backslash is doubled in the same single pass as the other escapes, so an escape just written is
// never escaped again: a, tab, b becomes a, backslash, t, b. Every other byte, other control
// characters included, is copied as it is.
inline std::string EscapeTsvText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The shortest text that reads back as `value`: fixed notation with at least
// one decimal for exponents -4 to 15, else scientific with a two-digit exponent.
inline std::string ShortestDoubleText(double value) {
    // NaN and the infinities are settled here because their scientific text has no 'e' to split at
    // below.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double,
    // here in the form 3.245e+03.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string sign;
    if (mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    // The mantissa with its point dropped: 3.245 gives 3245, and zero, written 0e+00, gives 0.
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    if (exponent >= -4 && exponent < 16) {
        std::string text;
        // Small numbers get leading zeros: 1.2e-04 gives 0., three zeros and 12, that is 0.00012.
        if (exponent < 0) {
            text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
            text = digits +
                   std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0') + ".0";
        } else {
            text = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<std::size_t>(exponent) + 1);
        }
        return sign + text;
    }
    // Outside -4 to 15: one digit, the rest after a point, then a signed exponent of at least two
    // digits, so 1e-05 stays 1e-05.
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) {
        text += "." + digits.substr(1);
    }
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    return sign + text + exponentText;
}

inline std::string MoneyText(std::int64_t tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Negating in unsigned arithmetic gives the most negative int64 a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    std::string text = std::to_string(magnitude / 10000);
    // Adding 10000 and dropping the leading 1 pads the remainder to four digits; trailing zeros
    // then go, so 12345678 gives 1234.5678, -15000 gives -1.5 and 20000 gives 2.
    std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return (negative ? "-" : "") + text;
}

// Days since 30 December 1899, the time of day in the fraction.
inline std::string DateTimeText(double days) {
    // Truncating toward zero and taking the fraction's absolute value keeps the time after the
    // date before 1899 too: -1.25 is 1899-12-29T06:00:00.
    const double whole = std::trunc(days);
    const auto seconds = static_cast<long>(std::llround(std::fabs(days - whole) * 86400.0));
    // Days from 1970-01-01 to 1899-12-30 are -25569.
    long z = static_cast<long>(whole) - 25569 + 719468;
    // From day 0 (z is 693899): 400-year eras of 146097 days (rounded down for negative z), year
    // of era 0 to 399, day of year from March 1, month index mp with March as 0; January and
    // February then count toward the next year, giving 1899-12-30.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[128];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ldT%02ld:%02ld:%02ld", year, month, day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

inline std::string JetValueText(const jet::JetValue& value) {
    using Kind = jet::JetValue::Kind;
    switch (value.kind) {
        case Kind::Null:
            return "\\N";
        case Kind::Boolean:
        case Kind::Integer:
            return std::to_string(value.integer);
        case Kind::Money:
            return MoneyText(value.integer);
        case Kind::Single:
            // Rounded to single precision and widened back, so the digits are the shortest for
            // that double: 0.1 gives 0.10000000149011612.
            return ShortestDoubleText(static_cast<float>(value.number));
        case Kind::Double:
            return ShortestDoubleText(value.number);
        case Kind::DateTime:
            return DateTimeText(value.number);
        case Kind::Text:
            return EscapeTsvText(value.text);
    }
    // Reached only for a kind outside the enumerators.
    return {};
}

}  // namespace zorv::testing
