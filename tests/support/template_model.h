#pragma once

// The firmware template as the checks know it, written from the rules of the Intel HEX record
// format and of the patch, not from the generator's code: the form of a record and its
// checksum, where the patch writes, what a patch gives, and what an image of a patched template
// gives back. Shared by the fuzz targets and the tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace wendalux::test_support {

// ---- The form of a record

// Read with the standard library's own parser, independently of the generator's digit reader;
// -1 for a character that is no hexadecimal digit.
int HexDigitValue(char c);
bool IsUpperHexDigit(char c);
std::string TwoUpperHexDigits(unsigned value);

// Whether the digit pairs that a record's checksum covers (from the 2nd character up to the
// 3rd-last, a character left over without a partner not counted) are all two hexadecimal
// digits, so that RecordChecksum can read them.
bool ChecksumPairsAreHex(std::string_view record);
// A record that a HEX reader accepts: ":" and an even number (at least ten) of upper-case digits.
bool IsWellFormedRecord(std::string_view record);
// The last two characters carry the checksum of the pairs before them, where those can be read.
bool ChecksumFitsPairs(std::string_view record);
// Well formed, the length field right, the checksum correct.
bool IsSoundRecord(const std::string& record);

// The checksum of any text as the generator's rules give it: RecordChecksum, after each pair
// that is not two hexadecimal digits has been read as the number parser reads "&H" and the two
// characters (blanks, tabs and line feeds skipped, digits up to the first that is none). A text
// of fewer than three characters stays as it is.
void ModelChecksum(std::string& record);

// ---- The patch

// Records 1 to 62 in entries 1 to 62.
using ModelRecords = FixtureRecordArray;

constexpr int kModelRecordCount = 62;
constexpr int kModelSwitchRecord = 12;
constexpr const char* kModelExternalKeyingWord = "660A";
constexpr const char* kModelIdentWord = "570A";
constexpr int kModelFirstIdentRecord = 3;
constexpr int kModelLastIdentRecord = 10;
constexpr std::size_t kModelIdentSlots = 64;  // 512 Morse units, eight to a byte
constexpr std::size_t kModelDataStart = 9;    // ":", two digits length, four address, two type
constexpr std::uint32_t kModelLargestParameter = 0xFFFFF;  // five hexadecimal digits
constexpr int kModelFirstSynthesizerRecord = 52;
constexpr int kModelLastSynthesizerRecord = 55;
constexpr int kModelDividerCodeRecord = 55;

struct ModelPatchValues {
    std::uint32_t P1 = 0;
    std::uint32_t P2 = 0;
    std::uint8_t DividerCode = 0;
    bool ExternalKeying = false;  // false: the external-keying switch becomes a NOP
    bool IdentEnabled = false;    // true: the identification switch becomes a NOP
    std::vector<std::uint8_t> IdentBytes;
};

// Whether the patch rewrites a record (and its checksum) for these values.
bool ModelWorksOn(int record, const ModelPatchValues& values);

enum class ModelOutcome { Patched, RefusedInput, MissingWord };

struct ModelPatchResult {
    ModelOutcome Result = ModelOutcome::Patched;
    ModelRecords Records{};        // with Patched: the patched records
    std::string RefusedParameter;  // with RefusedInput: "P1" or "P2"
    int MissingRecord = 0;         // with MissingWord: the record and word the patch lacks first
    std::string MissingWord;
};

ModelPatchResult ModelPatch(const ModelPatchValues& values, const ModelRecords& records);

// The seven synthesizer bytes as digit pairs: "0" and P1's first digit, its digits 2-3 and 4-5,
// "F" and P2's first digit, its digits 2-3 and 4-5, the divider code.
std::vector<std::string> ModelSynthesizerBytes(const ModelPatchValues& values);

// The identification slots "0008" of records 3 to 10 (record, offset), searched from the first
// data character, at most 64.
std::vector<std::pair<int, std::size_t>> ModelIdentSlots(const ModelRecords& records);

// ---- Reading a patched image back

// A template a HEX reader takes as it is, laid out as the sample: record 1 sets the upper
// address, records 2 to 61 hold data at rising addresses without overlap, record 62 ends the
// file; every record sound.
bool IsSoundTemplate(const ModelRecords& records);

// Where the words of the patch stand in the template.
struct ModelWords {
    bool All = true;  // every switch and placeholder is there
    // Every switch and placeholder lies within its record's data (from the 10th character to
    // the checksum, exclusive), and every word the patch writes, identification slots included,
    // starts a program word: an even byte address.
    bool AllInPlace = true;
};
ModelWords FindModelWords(const ModelRecords& records);

// The divider of a code n * 16 (n from 0 to 7) is 6 * 2^n; nothing for another byte.
std::optional<int> ModelDivider(std::uint8_t code);

// What the beacon sends: its main loop reaches the switches in the order of their words in
// record 12, and the first that is still a GOTO decides.
enum class ModelTransmission { ExternalKeying, IdentificationAndCarrier, CarrierOnly };
ModelTransmission ModelTransmits(const ModelPatchValues& values, const ModelRecords& records);

// The identification bytes an image gives back: the written ones as far as there are slots,
// then the untouched slots' low byte 00, through the last byte that is not 0.
std::vector<std::uint8_t> ExpectedIdentBytes(const ModelPatchValues& values, std::size_t slots);

// The units of bytes, first unit in bit 7, through the last tone.
std::string UnitsThroughLastTone(const std::vector<std::uint8_t>& bytes);

}  // namespace wendalux::test_support
