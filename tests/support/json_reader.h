#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wendalux::test_support {

// The tool's JSON output as the tests read it, parsed by nlohmann's JSON library: objects keep
// their members' order, numbers keep their text as written, so that a test can compare it or
// read it back with strtod. ToJson gives the same document as nlohmann::ordered_json for a test
// that would rather use that library's own interface.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind Type = Kind::Null;
    bool Boolean = false;
    std::string Text;  // number text or string value
    std::vector<JsonValue> Items;
    // An object's members in order: names and values side by side (a vector of pairs would
    // need JsonValue complete where it is declared).
    std::vector<std::string> MemberNames;
    std::vector<JsonValue> MemberValues;

    const JsonValue& operator[](std::string_view key) const;
    double Number() const;
    std::vector<std::string> Strings() const;
    std::vector<std::string> Keys() const;
    nlohmann::ordered_json ToJson() const;
};

// Throws std::runtime_error on malformed input (invalid UTF-8 included) or trailing text.
JsonValue ParseJson(std::string_view text);

}  // namespace wendalux::test_support
