/*
 * Converts a parsed JSON tree to a Value tree by recursion, copying strings and containers on the
 * way, so the result does not depend on the source document.
 */
#include "platform/scene/json_value.hpp"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pk {

Value to_value(const nlohmann::json& j) {
    using json = nlohmann::json;
    switch (j.type()) {
    case json::value_t::null:
        return Value::null();
    case json::value_t::boolean:
        return Value::of_bool(j.get<bool>());
    case json::value_t::number_integer:
        return Value::of_int(j.get<int64_t>());
    // The parser stores integers without a minus sign as unsigned, so a plain 5 arrives here.
    case json::value_t::number_unsigned: {
        auto u = j.get<uint64_t>();
        // 9223372036854775807 still fits and stays an integer; 9223372036854775808 becomes a float
        // and may lose low digits at such sizes.
        if (u > static_cast<uint64_t>(INT64_MAX))
            return Value::of_float(static_cast<double>(u));
        return Value::of_int(static_cast<int64_t>(u));
    }
    case json::value_t::number_float:
        return Value::of_float(j.get<double>());
    case json::value_t::string:
        return Value::of_string(j.get<std::string>());
    case json::value_t::array: {
        std::vector<Value> a;
        a.reserve(j.size());
        for (auto& e : j)
            a.push_back(to_value(e));
        return Value::of_array(std::move(a));
    }
    case json::value_t::object: {
        std::map<std::string, Value> o;
        for (auto it = j.begin(); it != j.end(); ++it)
            o.emplace(it.key(), to_value(it.value()));
        return Value::of_object(std::move(o));
    }
    // Binary and discarded values have no counterpart and become null.
    default:
        return Value::null();
    }
}

}  // namespace pk
