// The JSON type used by content files, records and dumps. Ordered, so that a record
// is written with its keys in declared order.
#pragma once
#include <nlohmann/json.hpp>

namespace ink {
using Json = nlohmann::ordered_json;
}
