#pragma once
// Helpers of the firmware's layout tests: reading Intel HEX records and program words.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/json_reader.h"
#include "tests/support/test_support.h"

namespace wendalux::test_support {

// An Intel HEX record: byte count, address, type, data.
struct HexRecord {
    unsigned Address = 0;
    unsigned Type = 0;
    std::vector<std::uint8_t> Data;
};
HexRecord ParseRecord(const std::string& line);  // throws std::invalid_argument

// The 12-bit program words of a PIC10F2xx hex file (low byte first, byte address = 2 x word).
std::map<unsigned, unsigned> ProgramWords(const std::vector<std::string>& lines);

// The text of a data record (type 00) with its checksum, upper-case.
std::string RecordText(unsigned address, const std::vector<std::uint8_t>& data);

}  // namespace wendalux::test_support
