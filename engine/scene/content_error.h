// Authoring errors in content files. The message names the file, the object path and
// the field, e.g.  assets/maps/map1.json: object "Map1/Guard": field "speed": expected a number
#pragma once
#include <stdexcept>
#include <string>

namespace ink {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// Thrown by field codecs; the loader adds the file and object path around it.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string field, const std::string& what) : std::runtime_error(what), field(std::move(field)) {}
    std::string field;
};

}  // namespace ink
