#include "tests/support/json_reader.h"

#include <stdexcept>

namespace wendalux::test_support {

namespace {

class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue ReadDocument() {
        JsonValue value = ReadValue();
        SkipBlanks();
        if (position_ != text_.size()) {
            Fail("trailing text");
        }
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(position_));
    }

    void SkipBlanks() {
        while (position_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[position_]) != std::string_view::npos) {
            ++position_;
        }
    }

    bool Consume(std::string_view token) {
        SkipBlanks();
        if (text_.substr(position_).starts_with(token)) {
            position_ += token.size();
            return true;
        }
        return false;
    }

    void Expect(std::string_view token) {
        if (!Consume(token)) {
            Fail("expected " + std::string(token));
        }
    }

    JsonValue ReadValue() {
        SkipBlanks();
        JsonValue value;
        if (Consume("null")) {
            return value;
        }
        if (Consume("true")) {
            value.Type = JsonValue::Kind::Bool;
            value.Boolean = true;
            return value;
        }
        if (Consume("false")) {
            value.Type = JsonValue::Kind::Bool;
            return value;
        }
        if (position_ < text_.size() && text_[position_] == '"') {
            value.Type = JsonValue::Kind::String;
            value.Text = ReadString();
            return value;
        }
        if (Consume("[")) {
            value.Type = JsonValue::Kind::Array;
            if (!Consume("]")) {
                do {
                    value.Items.push_back(ReadValue());
                } while (Consume(","));
                Expect("]");
            }
            return value;
        }
        if (Consume("{")) {
            value.Type = JsonValue::Kind::Object;
            if (!Consume("}")) {
                do {
                    SkipBlanks();
                    std::string key = ReadString();
                    Expect(":");
                    value.MemberNames.push_back(std::move(key));
                    value.MemberValues.push_back(ReadValue());
                } while (Consume(","));
                Expect("}");
            }
            return value;
        }
        value.Type = JsonValue::Kind::Number;
        value.Text = ReadNumberText();
        return value;
    }

    std::string ReadNumberText() {
        const std::size_t start = position_;
        auto digits = [&] {
            const std::size_t from = position_;
            while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
                ++position_;
            }
            return position_ > from;
        };
        if (position_ < text_.size() && text_[position_] == '-') {
            ++position_;
        }
        if (!digits()) {
            Fail("expected a value");
        }
        if (position_ < text_.size() && text_[position_] == '.') {
            ++position_;
            if (!digits()) {
                Fail("digits after the point");
            }
        }
        if (position_ < text_.size() && (text_[position_] == 'e' || text_[position_] == 'E')) {
            ++position_;
            if (position_ < text_.size() && (text_[position_] == '+' || text_[position_] == '-')) {
                ++position_;
            }
            if (!digits()) {
                Fail("exponent digits");
            }
        }
        return std::string(text_.substr(start, position_ - start));
    }

    static void AppendUtf8(std::string& out, unsigned codePoint) {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    std::string ReadString() {
        if (position_ >= text_.size() || text_[position_] != '"') {
            Fail("expected a string");
        }
        ++position_;
        std::string result;
        while (true) {
            if (position_ >= text_.size()) {
                Fail("unterminated string");
            }
            const char c = text_[position_++];
            if (c == '"') {
                return result;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("raw control character in string");
            }
            if (c != '\\') {
                result += c;
                continue;
            }
            const char escape = text_.at(position_++);
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    result += escape;
                    break;
                case 'n':
                    result += '\n';
                    break;
                case 't':
                    result += '\t';
                    break;
                case 'r':
                    result += '\r';
                    break;
                case 'b':
                    result += '\b';
                    break;
                case 'f':
                    result += '\f';
                    break;
                case 'u':
                    AppendUtf8(result, static_cast<unsigned>(std::stoul(
                                           std::string(text_.substr(position_, 4)), nullptr, 16)));
                    position_ += 4;
                    break;
                default:
                    Fail("bad escape");
            }
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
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

JsonValue ParseJson(std::string_view text) {
    return JsonReader(text).ReadDocument();
}

}  // namespace wendalux::test_support
