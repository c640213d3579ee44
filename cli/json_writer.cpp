#include "cli/json_writer.h"

#include <cmath>

#include "core/hex_text.h"
#include "core/number_parser.h"
#include "core/text_codec.h"

namespace wendalux::cli {

std::string JsonString(std::string_view utf8) {
    std::string result = "\"";
    for (const char32_t character : DecodeUtf8(utf8)) {
        if (character == U'"') {
            result += "\\\"";
        } else if (character == U'\\') {
            result += "\\\\";
        } else if (character < 0x20) {
            result += "\\u00" + HexText(character, 2);
        } else {
            result += EncodeUtf8(character);
        }
    }
    result += '"';
    return result;
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    return ShortestDecimal(value);
}

std::string JsonBool(bool value) {
    return value ? "true" : "false";
}

std::string JsonStringArray(const std::vector<std::string>& items) {
    std::string result = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            result += ", ";
        }
        result += JsonString(items[i]);
    }
    result += ']';
    return result;
}

void JsonObject::Add(std::string_view key, std::string renderedValue) {
    members_.emplace_back(std::string(key), std::move(renderedValue));
}

std::string JsonObject::Render() const {
    std::string result = "{";
    for (std::size_t i = 0; i < members_.size(); ++i) {
        result += i == 0 ? "\n  " : ",\n  ";
        result += JsonString(members_[i].first);
        result += ": ";
        result += members_[i].second;
    }
    result += members_.empty() ? "}" : "\n}";
    return result;
}

}  // namespace wendalux::cli
