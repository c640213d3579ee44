#include "firmware_support.h"

#include <algorithm>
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

void SetProgramWord(std::vector<std::string>& lines, unsigned word, unsigned value) {
    const unsigned byte = 2 * word;
    const std::uint8_t low = static_cast<std::uint8_t>(value & 0xFF);
    const std::uint8_t high = static_cast<std::uint8_t>(value >> 8);
    for (std::string& line : lines) {
        if (line.empty()) {
            continue;
        }
        HexRecord record = ParseRecord(line);
        if (record.Type != 0 || byte < record.Address ||
            byte + 2 > record.Address + record.Data.size()) {
            continue;
        }
        record.Data[byte - record.Address] = low;
        record.Data[byte - record.Address + 1] = high;
        line = RecordText(record.Address, record.Data);
        return;
    }
    const auto config = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind(":021FFE00", 0) == 0;
    });
    if (config == lines.end()) {
        throw std::invalid_argument("no configuration word record");
    }
    lines.insert(config, RecordText(byte, {low, high}));
}

void DropProgramWordsFrom(std::vector<std::string>& lines, unsigned firstWord) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            const HexRecord record = ParseRecord(line);
            if (record.Type == 0 && record.Address >= 2 * firstWord && record.Address != 0x1FFE) {
                continue;
            }
        }
        kept.push_back(line);
    }
    lines = std::move(kept);
}

}  // namespace wendalux::test_support
