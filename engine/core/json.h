// The JSON type used by content files, records and dumps. Ordered, so that a record
// is written with its keys in declared order.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ink {
using Json = nlohmann::ordered_json;

// Deeper than this, a file is refused: nothing we author nests past a few dozen levels,
// and every reader of a tree (the object builder, error messages, dumps) recurses.
inline constexpr int kMaxJsonDepth = 256;

// Bad JSON text: not JSON, nested too deep, or a number outside what a double holds.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& what) : std::runtime_error(what) {}
};

// Parses `text`; every kind of failure becomes a JsonError whose message says what and
// where (the caller adds the file's name).
Json ParseJson(std::string_view text);

// The value as compact JSON for a message: at most `maxChars` characters, bytes that are
// not UTF-8 replaced, so a 10 MB value or a file's raw bytes never fill a log line.
std::string Excerpt(const Json& j, size_t maxChars = 120);

// Text as JSON would store it; bytes that are not UTF-8 are replaced so a dump never throws.
std::string DumpJson(const Json& j, int indent = -1);

}  // namespace ink
