#pragma once
// Numbers to and from text without the locale, for every standard library we build with. Use pk::to_chars
// and pk::from_chars where std's would do: integers go straight to std; floating-point numbers go to std
// too, except in the browser build, whose libc++ has no floating-point to_chars or from_chars and gets the
// portable versions below instead.

#include <charconv>
#include <system_error>
#include <type_traits>

namespace pk {

namespace portable_charconv {
// Shortest text that reads back as the same value, as std::to_chars(first, last, value) writes it.
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
// `precision` digits after the point (fixed) or after the first digit (scientific), like printf's %f and %e.
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision);
// A decimal number in general format, as std::from_chars(first, last, value) reads it: no leading space,
// no '+', no hexadecimal; result_out_of_range leaves `value` untouched.
std::from_chars_result from_chars(const char* first, const char* last, double& value);
std::from_chars_result from_chars(const char* first, const char* last, float& value);
}  // namespace portable_charconv

#if defined(__EMSCRIPTEN__)
namespace floating_charconv = portable_charconv;
#else
namespace floating_charconv {
using std::from_chars;
using std::to_chars;
}  // namespace floating_charconv
#endif

// Writes an integer in `base`; std::to_chars.
template <class T>
requires std::is_integral_v<T> std::to_chars_result to_chars(char* first, char* last, T value,
                                                             int base = 10) {
    return std::to_chars(first, last, value, base);
}
// Reads an integer in `base`; std::from_chars.
template <class T>
requires std::is_integral_v<T> std::from_chars_result from_chars(const char* first, const char* last,
                                                                 T& value, int base = 10) {
    return std::from_chars(first, last, value, base);
}
// Shortest text that reads back as the same value.
inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return floating_charconv::to_chars(first, last, value);
}
// Shortest text that reads back as the same value.
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return floating_charconv::to_chars(first, last, value);
}
// `precision` digits after the point (fixed) or the first digit (scientific).
inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format,
                                     int precision) {
    return floating_charconv::to_chars(first, last, value, format, precision);
}
// Reads a decimal floating-point number.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return floating_charconv::from_chars(first, last, value);
}
// Reads a decimal floating-point number.
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return floating_charconv::from_chars(first, last, value);
}

}  // namespace pk
