#include "platform/base/charconv.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace pk::portable_charconv {

namespace {

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::copy(text.begin(), text.end(), first);
    return {first + text.size(), std::errc{}};
}

// printf works in the C locale here: the program never calls setlocale.
template <class T>
std::string printed(const char* format, int precision, T value) {
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, format, precision, static_cast<double>(value));
    if (n >= 0 && static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, precision, static_cast<double>(value));
    big.resize(static_cast<size_t>(n));
    return big;
}

template <class T>
T read_back(const std::string& text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// The shortest round-trip form: the fewest significant digits that read back as `value`, written in fixed
// or scientific notation, whichever is shorter (fixed on a tie), as the standard asks of to_chars.
template <class T>
std::to_chars_result shortest(char* first, char* last, T value) {
    if (std::isnan(value))
        return put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value))
        return put(first, last, value < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return put(first, last, sign + "0");
    std::string e_form;
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
        e_form = printed("%.*e", digits - 1, std::fabs(value));
        if (read_back<T>(e_form) == std::fabs(value))
            break;
    }
    // e_form is "d.ddde+XX": split it into its significant digits and the power of ten.
    const size_t e_at = e_form.find('e');
    std::string digits = e_form.substr(0, 1) + (e_at > 2 ? e_form.substr(2, e_at - 2) : "");
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(e_form.c_str() + e_at + 1);

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1)
        scientific += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    scientific += exponent < 0 ? "e-" : "e+";
    scientific += (magnitude < 10 ? "0" : "") + std::to_string(magnitude);

    std::string fixed;
    const int whole = exponent + 1;  // digits before the point
    if (whole <= 0) {
        fixed = "0." + std::string(static_cast<size_t>(-whole), '0') + digits;
    } else if (static_cast<size_t>(whole) >= digits.size()) {
        // A whole number is written out exactly ("299792448", not "299792450"), as the standard's does.
        fixed = printed("%.*f", 0, std::fabs(value));
    } else {
        fixed =
            digits.substr(0, static_cast<size_t>(whole)) + "." + digits.substr(static_cast<size_t>(whole));
    }
    return put(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

template <class T>
std::from_chars_result read(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-')
        ++p;
    // strtod also takes spaces, a '+', hexadecimal and "infinity"-style words from_chars refuses or reads
    // differently; only digits, a point or the words inf and nan start a number here.
    const bool starts_number = p != last && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' ||
                                             *p == 'I' || *p == 'n' || *p == 'N');
    if (!starts_number)
        return {first, std::errc::invalid_argument};
    // "0x10" is the number 0 followed by other text, not sixteen.
    const bool hex_prefix = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    const std::string text(first, hex_prefix ? p + 1 : last);
    char* end = nullptr;
    errno = 0;
    const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                              : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
    return shortest(first, last, value);
}

std::to_chars_result to_chars(char* first, char* last, float value) {
    return shortest(first, last, value);
}

std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format,
                              int precision) {
    const char* spec = format == std::chars_format::fixed        ? "%.*f"
                       : format == std::chars_format::scientific ? "%.*e"
                       : format == std::chars_format::general    ? "%.*g"
                                                                 : "%.*a";
    return put(first, last, printed(spec, precision, value));
}

std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return read(first, last, value);
}

std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return read(first, last, value);
}

}  // namespace pk::portable_charconv
