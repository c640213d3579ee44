#include "tests/support/json_reader.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace wendalux::test_support {

namespace {

using Json = nlohmann::ordered_json;

// Builds JsonValue from nlohmann's parser events: the parser checks the text, the events keep
// the members' order and a number's text as written.
class TreeBuilder : public nlohmann::json_sax<Json> {
  public:
    JsonValue Take() { return std::move(root_); }

    bool null() override { return Add(JsonValue{}); }
    bool boolean(bool value) override {
        JsonValue item;
        item.Type = JsonValue::Kind::Bool;
        item.Boolean = value;
        return Add(std::move(item));
    }
    bool number_integer(number_integer_t value) override {
        return AddNumber(std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return AddNumber(std::to_string(value));
    }
    bool number_float(number_float_t, const string_t& text) override { return AddNumber(text); }
    bool string(string_t& value) override {
        JsonValue item;
        item.Type = JsonValue::Kind::String;
        item.Text = value;
        return Add(std::move(item));
    }
    bool binary(binary_t&) override { return false; }  // not in JSON text
    bool start_object(std::size_t) override { return Open(JsonValue::Kind::Object); }
    bool key(string_t& name) override {
        open_.back().MemberNames.push_back(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::Kind::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        throw std::runtime_error("JSON at offset " + std::to_string(position) + ": " +
                                 error.what());
    }

  private:
    bool AddNumber(std::string text) {
        JsonValue item;
        item.Type = JsonValue::Kind::Number;
        item.Text = std::move(text);
        return Add(std::move(item));
    }

    // A finished value goes into the innermost open array or object, or becomes the document.
    bool Add(JsonValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (open_.back().Type == JsonValue::Kind::Array) {
            open_.back().Items.push_back(std::move(value));
        } else {
            open_.back().MemberValues.push_back(std::move(value));
        }
        return true;
    }
    bool Open(JsonValue::Kind kind) {
        open_.emplace_back().Type = kind;
        return true;
    }
    bool Close() {
        JsonValue finished = std::move(open_.back());
        open_.pop_back();
        return Add(std::move(finished));
    }

    JsonValue root_;
    std::vector<JsonValue> open_;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const {
    for (std::size_t index = 0; index < MemberNames.size(); ++index) {
        if (MemberNames[index] == key) {
            return MemberValues[index];
        }
    }
    throw std::out_of_range("no key " + std::string(key));
}

double JsonValue::Number() const {
    if (Type != Kind::Number) {
        throw std::runtime_error("not a number: " + Text);
    }
    return std::strtod(Text.c_str(), nullptr);
}

std::vector<std::string> JsonValue::Strings() const {
    std::vector<std::string> strings;
    for (const JsonValue& item : Items) {
        if (item.Type != Kind::String) {
            throw std::runtime_error("array item is not a string");
        }
        strings.push_back(item.Text);
    }
    return strings;
}

std::vector<std::string> JsonValue::Keys() const {
    return MemberNames;
}

nlohmann::ordered_json JsonValue::ToJson() const {
    switch (Type) {
        case Kind::Null:
            return nullptr;
        case Kind::Bool:
            return Boolean;
        case Kind::Number:
            return Json::parse(Text);
        case Kind::String:
            return Text;
        case Kind::Array: {
            Json array = Json::array();
            for (const JsonValue& item : Items) {
                array.push_back(item.ToJson());
            }
            return array;
        }
        case Kind::Object: {
            Json object = Json::object();
            for (std::size_t index = 0; index < MemberNames.size(); ++index) {
                object[MemberNames[index]] = MemberValues[index].ToJson();
            }
            return object;
        }
    }
    return nullptr;
}

JsonValue ParseJson(std::string_view text) {
    TreeBuilder builder;
    // strict: nothing but blanks may follow the document
    Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true);
    return builder.Take();
}

}  // namespace wendalux::test_support
