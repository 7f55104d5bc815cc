/*
 * Implements a tagged value: each factory sets the kind and the one member that goes with it,
 * leaving the rest at their defaults. The accessors check the kind before they touch that member,
 * and otherwise throw a FieldError built from the expected kind and describe(). Conversion happens
 * only between the two numeric kinds.
 */
#include "platform/scene/value.hpp"

#include <cmath>
#include <cstdio>

namespace pk {

Value Value::of_bool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.b_ = b;
    return v;
}
Value Value::of_int(int64_t i) {
    Value v;
    v.kind_ = Kind::Int;
    v.i_ = i;
    return v;
}
Value Value::of_float(double d) {
    Value v;
    v.kind_ = Kind::Float;
    v.d_ = d;
    return v;
}
Value Value::of_string(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.s_ = std::move(s);
    return v;
}
Value Value::of_array(std::vector<Value> a) {
    Value v;
    v.kind_ = Kind::Array;
    v.a_ = std::move(a);
    return v;
}
Value Value::of_object(std::map<std::string, Value> o) {
    Value v;
    v.kind_ = Kind::Object;
    v.o_ = std::move(o);
    return v;
}

const char* Value::kind_name(Kind k) {
    switch (k) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Int:
        return "an integer";
    case Kind::Float:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    // Reached only when k holds a number outside the enumeration.
    return "?";
}

std::string Value::describe() const {
    char buf[64];
    switch (kind_) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return b_ ? "true" : "false";
    case Kind::Int:
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(i_));
        return buf;
    case Kind::Float:
        // %g keeps six significant digits, so 1234567.0 appears as 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", d_);
        return buf;
    case Kind::String:
        // Longer text is cut to its first 40 bytes plus "...", which keeps error messages short.
        return "\"" + (s_.size() > 40 ? s_.substr(0, 40) + "..." : s_) + "\"";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    return "?";
}

static FieldError mismatch(const char* expected, const Value& v) {
    return FieldError(std::string("expected ") + expected + ", got " + v.describe());
}

bool Value::as_bool() const {
    if (kind_ != Kind::Bool)
        throw mismatch("a boolean", *this);
    return b_;
}
int64_t Value::as_int() const {
    if (kind_ == Kind::Int)
        return i_;
    // Accepts a float that is a whole number: 3.0 gives 3, while 2.5, infinity and NaN throw. The
    // bound lies just under 2^53 (about 9.007e15), up to which a double holds every integer
    // exactly, and it keeps the cast in range.
    if (kind_ == Kind::Float && std::isfinite(d_) && d_ == std::floor(d_) && std::abs(d_) < 9e15)
        return static_cast<int64_t>(d_);
    throw mismatch("an integer", *this);
}
double Value::as_number() const {
    // Integers beyond 2^53 in magnitude may be rounded here.
    if (kind_ == Kind::Int)
        return static_cast<double>(i_);
    if (kind_ == Kind::Float)
        return d_;
    throw mismatch("a number", *this);
}
// Returns a reference into this Value, as do the array and object accessors, so it must not
// outlive the Value.
const std::string& Value::as_string() const {
    if (kind_ != Kind::String)
        throw mismatch("a string", *this);
    return s_;
}
const std::vector<Value>& Value::as_array() const {
    if (kind_ != Kind::Array)
        throw mismatch("an array", *this);
    return a_;
}
const std::map<std::string, Value>& Value::as_object() const {
    if (kind_ != Kind::Object)
        throw mismatch("an object", *this);
    return o_;
}

}  // namespace pk
