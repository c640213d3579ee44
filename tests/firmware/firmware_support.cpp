#include "firmware_support.h"

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace wendalux::firmware_testing {

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.Output.append(buffer, got);
    }
    const int status = pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::vector<std::string> SplitCrLfLines(const std::string& bytes, bool& crlf) {
    std::vector<std::string> lines;
    crlf = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        } else if (end < bytes.size()) {
            crlf = false;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

unsigned HexByte(const std::string& line, std::size_t at) {
    if (at + 2 > line.size()) {
        throw std::invalid_argument("record too short: " + line);
    }
    std::size_t used = 0;
    const unsigned long value = std::stoul(line.substr(at, 2), &used, 16);
    if (used != 2) {
        throw std::invalid_argument("not hexadecimal: " + line);
    }
    return static_cast<unsigned>(value);
}

}  // namespace

HexRecord ParseRecord(const std::string& line) {
    if (line.empty() || line[0] != ':') {
        throw std::invalid_argument("no record: " + line);
    }
    const unsigned count = HexByte(line, 1);
    if (line.size() != 11 + 2 * count) {
        throw std::invalid_argument("wrong length: " + line);
    }
    HexRecord record;
    record.Address = HexByte(line, 3) << 8 | HexByte(line, 5);
    record.Type = HexByte(line, 7);
    for (unsigned i = 0; i < count; ++i) {
        record.Data.push_back(static_cast<std::uint8_t>(HexByte(line, 9 + 2 * i)));
    }
    return record;
}

std::map<unsigned, unsigned> ProgramWords(const std::vector<std::string>& lines) {
    std::map<unsigned, unsigned> words;
    for (const std::string& line : lines) {
        if (line.empty()) {
            continue;
        }
        const HexRecord record = ParseRecord(line);
        if (record.Type != 0) {
            continue;
        }
        for (std::size_t i = 0; i + 1 < record.Data.size(); i += 2) {
            words[(record.Address + static_cast<unsigned>(i)) / 2] =
                record.Data[i] | static_cast<unsigned>(record.Data[i + 1]) << 8;
        }
    }
    return words;
}

std::string RecordText(unsigned address, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(data.size()),
                                      static_cast<std::uint8_t>(address >> 8),
                                      static_cast<std::uint8_t>(address & 0xFF), 0};
    body.insert(body.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string text = ":";
    char digits[3];
    for (std::uint8_t byte : body) {
        sum += byte;
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - sum % 0x100) % 0x100);
    return text + digits;
}

std::size_t JsonFields::ValueStart(const std::string& name) const {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = text_.find(key);
    if (at == std::string::npos) {
        throw std::runtime_error("no field \"" + name + "\" in " + text_);
    }
    return text_.find_first_not_of(" \t\r\n", at + key.size());
}

bool JsonFields::Has(const std::string& name) const {
    return text_.find("\"" + name + "\":") != std::string::npos;
}

double JsonFields::Number(const std::string& name) const {
    const std::size_t start = ValueStart(name);
    std::size_t used = 0;
    const double value = std::stod(text_.substr(start, 40), &used);
    if (used == 0) {
        throw std::runtime_error("field \"" + name + "\" is not a number");
    }
    return value;
}

std::string JsonFields::String(const std::string& name) const {
    const std::size_t start = ValueStart(name);
    if (text_[start] != '"') {
        throw std::runtime_error("field \"" + name + "\" is not a string");
    }
    const std::size_t end = text_.find('"', start + 1);  // the fields read here hold no escapes
    return text_.substr(start + 1, end - start - 1);
}

bool JsonFields::Boolean(const std::string& name) const {
    return text_.compare(ValueStart(name), 4, "true") == 0;
}

}  // namespace wendalux::firmware_testing
