#include "firmware_support.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace wendalux::test_support {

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
    std::string digits;
    char pair[3];
    for (std::uint8_t byte : data) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        digits += pair;
    }
    return MakeRecord(address, digits);
}

}  // namespace wendalux::test_support
