#pragma once
// A parsed JSON document as a scene Value: what scene files, prefabs and animation clips hand to the
// component fields and readers. Integers beyond int64's range become floats rather than wrapping.

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/value.hpp"

namespace pk {

Value to_value(const nlohmann::json& j);

}  // namespace pk
