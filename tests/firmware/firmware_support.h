#pragma once
// Helpers of the firmware tests: running the project's tools and gpsim, reading Intel HEX records
// and the few fields of wendalux-cli's JSON report that the tests need.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wendalux::firmware_testing {

// Runs a shell command; returns its standard output and error, and its exit status.
struct CommandResult {
    int Status = -1;
    std::string Output;
};
CommandResult RunCommand(const std::string& command);

// Single quotes for a shell.
std::string Quoted(const std::string& text);

// The lines of a CR LF file, without their line ends. Sets crlf to false if any line ends in a
// bare LF, or the file does not end with CR LF.
std::vector<std::string> SplitCrLfLines(const std::string& bytes, bool& crlf);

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

// Fields of a flat JSON object, found by name; other fields are skipped whatever they hold.
class JsonFields {
  public:
    explicit JsonFields(std::string text) : text_(std::move(text)) {}
    bool Has(const std::string& name) const;
    double Number(const std::string& name) const;  // throws std::runtime_error if absent
    std::string String(const std::string& name) const;
    bool Boolean(const std::string& name) const;

  private:
    std::size_t ValueStart(const std::string& name) const;
    std::string text_;
};

}  // namespace wendalux::firmware_testing
