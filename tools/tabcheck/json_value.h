#pragma once
// A strict reader of JSON text (RFC 8259), so that tests and the fuzz target
// can check a run's JSON document without trusting the code that wrote it.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tabcheck {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
    // null, true/false, a number, a string (decoded to UTF-8), an array, an object.
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>, std::shared_ptr<JsonObject>>
        value;

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(value); }
    double number() const { return std::get<double>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
    const JsonArray& array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
    const JsonObject& object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
    // The member called `name` of an object; throws when there is none.
    const JsonValue& operator[](const std::string& name) const;
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one value `text` holds, with nothing but white space around it; a
// malformed text, or a string that is not well-formed UTF-8, throws JsonError.
JsonValue parse_json(std::string_view text);

// What parse_json would throw for `text`, or "" where it would not, found in
// one pass without making the values: the check of a document of megabytes.
std::string json_fault(std::string_view text);

} // namespace tabcheck
