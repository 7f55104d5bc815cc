// The portable floating-point conversions stand in for the standard library's in the browser build; here,
// where the standard ones exist, they must give the same text and the same values.

#include "platform/base/charconv.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The extra arguments go straight through to the conversion, so one helper serves both the
// shortest form (no arguments) and a format with a precision. Its twin below differs only in whose
// to_chars it calls, which keeps the two texts directly comparable.
template <class T, class... A>
std::string std_text(T v, A... a) {
    // Room for the longest text asked for here: 1e20 in fixed form with 6 decimals takes 28
    // characters, and the shortest forms stay below that.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, v, a...);
    EXPECT_EQ(r.ec, std::errc{});
    // to_chars writes no terminating zero, so the end of the text is known only from the returned
    // pointer.
    return std::string(buf, r.ptr);
}

template <class T, class... A>
std::string portable_text(T v, A... a) {
    char buf[512];
    auto r = pk::portable_charconv::to_chars(buf, buf + sizeof buf, v, a...);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

// Values chosen for their edges: both zeros, the smallest subnormal (5e-324), the smallest normal,
// the largest finite value and both infinities. 9007199254740993 is 2^53 + 1, which a double
// cannot hold, so it is stored as 9007199254740992. The powers of ten probe the choice between
// plain and exponent form, where the shorter text wins: 100 stays "100", but 1e6 becomes "1e+06"
// (5 characters against 7).
const std::vector<double> k_doubles = {0.0,
                                       -0.0,
                                       1.0,
                                       -1.0,
                                       0.1,
                                       0.25,
                                       3.5,
                                       12.34,
                                       1.0 / 3.0,
                                       2.0 / 3.0,
                                       100.0,
                                       1e6,
                                       1234567.0,
                                       1e15,
                                       1e16,
                                       1e17,
                                       1e21,
                                       1e22,
                                       1e23,
                                       123456789012345680.0,
                                       1e-5,
                                       1.5e-7,
                                       0.000123,
                                       5e-324,
                                       2.2250738585072014e-308,
                                       std::numeric_limits<double>::max(),
                                       9007199254740993.0,
                                       0.3,
                                       4.35,
                                       1.0 / 60.0,
                                       299792458.0,
                                       -7.25e-3,
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity()};

TEST(PortableCharconv, shortest_double_text_matches_the_standard_library) {
    // Comparing text rather than numbers also tells -0 from 0, which compare equal as values.
    for (double v : k_doubles)
        EXPECT_EQ(portable_text(v), std_text(v)) << "value " << v;
}

TEST(PortableCharconv, shortest_float_text_matches_the_standard_library) {
    // The float limits differ from the double ones: 16777217 is 2^24 + 1 and is stored as
    // 16777216, 1.17549435e-38 is the smallest normal float and 1e-45 gives the smallest
    // subnormal.
    std::vector<float> values = {0.0f,        -0.0f,
                                 0.1f,        0.5f,
                                 3.5f,        1.0f / 3.0f,
                                 16777216.0f, 16777217.0f,
                                 1e7f,        1e10f,
                                 1e-7f,       1.17549435e-38f,
                                 1e-45f,      std::numeric_limits<float>::max(),
                                 -2.75f,      0.15f,
                                 1.6f};
    // A finite double beyond the float range has no defined conversion to float, so the largest
    // double must be left out here; the infinities are dropped too. Tiny values stay in and may
    // round to zero.
    for (double d : k_doubles)
        if (std::isfinite(d) && std::fabs(d) < 1e30)
            values.push_back(static_cast<float>(d));
    for (float v : values)
        EXPECT_EQ(portable_text(v), std_text(v)) << "value " << v;
}

TEST(PortableCharconv, fixed_and_scientific_precision_match_the_standard_library) {
    // These values stress rounding. 99.9995 at precision 0 carries through every digit to "100",
    // and in scientific form at precision 3 the carry also raises the exponent, giving
    // "1.000e+02". 1000000.25 is exact in binary, so one decimal is a true tie, while 0.0005 and
    // 0.0015 only look like ties.
    for (double v : {0.0, 0.0004, 0.0005, 0.0015, 1.0005, 12.3456, 99.9995, 1e6 + 0.25, -3.14159, 1e20}) {
        for (int precision : {0, 1, 3, 6}) {
            EXPECT_EQ(portable_text(v, std::chars_format::fixed, precision),
                      std_text(v, std::chars_format::fixed, precision))
                << "value " << v << " precision " << precision;
            EXPECT_EQ(portable_text(v, std::chars_format::scientific, precision),
                      std_text(v, std::chars_format::scientific, precision))
                << "value " << v << " precision " << precision;
        }
    }
}

TEST(PortableCharconv, too_small_a_buffer_is_value_too_large) {
    // The text "1234.5" needs 6 characters, so 3 bytes cannot hold it in plain form, and its
    // exponent form is longer still.
    char buf[3];
    auto r = pk::portable_charconv::to_chars(buf, buf + sizeof buf, 1234.5);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    // On failure the pointer is the end of the buffer; what was written before it is unspecified,
    // so the bytes are not looked at.
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(PortableCharconv, reading_matches_the_standard_library) {
    // Accepted, refused and partly read inputs alike: the error, the stop and the value must agree.
    const char* cases[] = {"0",        "0.5",
                           "-2.25",    "1e3",
                           "1E-3",     ".5",
                           "5.",       "12abc",
                           "1e",       "1e+",
                           " 1",       "+1",
                           "",         "-",
                           "abc",      "0x10",
                           "1e400",    "-1e400",
                           "1e-400",   "inf",
                           "-inf",     "nan",
                           "infinity", "3.4e38",
                           "3.5e38",   "1.17549435e-38",
                           "0.1.2",    "00012",
                           "-0",       "123456789012345678901234567890"};
    for (const char* c : cases) {
        const std::string s = c;
        // Both results start from the same 42, so after a refused input such as "abc" the
        // comparison also shows whether one side changed the value and the other did not.
        double want = 42, got = 42;
        auto rw = std::from_chars(s.data(), s.data() + s.size(), want);
        auto rg = pk::portable_charconv::from_chars(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(rg.ec, rw.ec) << "double '" << s << "'";
        // The offset shows how much was read: "12abc" stops at 2, and "1e+" stops at 1 because an
        // exponent without digits is not part of the number.
        EXPECT_EQ(rg.ptr - s.data(), rw.ptr - s.data()) << "double '" << s << "'";
        // NaN is unequal even to itself, so for "nan" the value comparison would fail with both
        // sides right.
        if (!std::isnan(want)) {
            EXPECT_EQ(got, want) << "double '" << s << "'";
        }
        // Floats get their own pass because their range is narrower: "3.5e38" is an ordinary
        // double but lies above the largest float, about 3.4028e38.
        float fwant = 42, fgot = 42;
        auto fw = std::from_chars(s.data(), s.data() + s.size(), fwant);
        auto fg = pk::portable_charconv::from_chars(s.data(), s.data() + s.size(), fgot);
        EXPECT_EQ(fg.ec, fw.ec) << "float '" << s << "'";
        EXPECT_EQ(fg.ptr - s.data(), fw.ptr - s.data()) << "float '" << s << "'";
        if (!std::isnan(fwant)) {
            EXPECT_EQ(fgot, fwant) << "float '" << s << "'";
        }
    }
}

}  // namespace
