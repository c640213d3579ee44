#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wendalux::cli {

// A JSON string literal: quotes and backslashes escaped, control characters as \u00XX, other
// characters passed through as UTF-8. Invalid UTF-8 becomes U+FFFD so the output stays valid.
std::string JsonString(std::string_view utf8);

// A JSON number that reads back to the same double; null for values JSON cannot hold.
std::string JsonNumber(double value);

std::string JsonBool(bool value);

std::string JsonStringArray(const std::vector<std::string>& items);

// Collects members in insertion order and renders one object, one member per line.
class JsonObject {
  public:
    void Add(std::string_view key, std::string renderedValue);
    std::string Render() const;

  private:
    std::vector<std::pair<std::string, std::string>> members_;
};

}  // namespace wendalux::cli
