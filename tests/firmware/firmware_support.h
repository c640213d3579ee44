#pragma once
// Helpers of the firmware tests: running the project's tools and gpsim, reading Intel HEX records
// and the few fields of wendalux-cli's JSON report that the tests need.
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

// Program word `word` of a PIC10F2xx hex file set to `value`: rewritten in the data record that
// holds it, or, where none does, in a record of its own before the configuration word's.
void SetProgramWord(std::vector<std::string>& lines, unsigned word, unsigned value);

// The hex file without the program words from `firstWord` on (the configuration word stays).
void DropProgramWordsFrom(std::vector<std::string>& lines, unsigned firstWord);

}  // namespace wendalux::test_support
