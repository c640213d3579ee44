#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendalux::test_support {

// A minimal JSON reader for the tool's output: objects keep their key order, numbers keep
// their text so that the tests can read them back with strtod.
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
};

// Throws std::runtime_error on malformed input or trailing text.
JsonValue ParseJson(std::string_view text);

}  // namespace wendalux::test_support
