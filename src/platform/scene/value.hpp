#pragma once
// A JSON-like value as scene files give it to component fields, so that game code never sees the
// parser's own types.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pk {

// A field value could not be read; the scene loader adds the file and the place.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    Value() = default;
    // Constructors for each kind.
    static Value null() { return {}; }
    static Value of_bool(bool b);
    static Value of_int(int64_t i);
    static Value of_float(double d);
    static Value of_string(std::string s);
    static Value of_array(std::vector<Value> a);
    static Value of_object(std::map<std::string, Value> o);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_number() const { return kind_ == Kind::Int || kind_ == Kind::Float; }
    // Accessors that throw FieldError naming what was expected and what was found.
    bool as_bool() const;
    int64_t as_int() const;
    double as_number() const;
    const std::string& as_string() const;
    const std::vector<Value>& as_array() const;
    const std::map<std::string, Value>& as_object() const;
    // Short text of the value for error messages ("\"fast\"", "3", "an array").
    std::string describe() const;
    // Name of a kind for error messages.
    static const char* kind_name(Kind k);

private:
    Kind kind_ = Kind::Null;
    bool b_ = false;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::vector<Value> a_;
    std::map<std::string, Value> o_;
};

}  // namespace pk
