// Record checksums of arbitrary text: only the last two characters change, into two upper-case
// digits, as the model of the checksum rules gives them; a record of hexadecimal digits gets a
// correct checksum; a second update changes nothing.

#include <string>
#include <string_view>

#include "fuzz/template_input.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;

// Digits of either case after the first character.
bool OnlyHexAfterFirst(std::string_view record) {
    for (std::size_t i = 1; i < record.size(); ++i) {
        if (HexDigitValue(record[i]) < 0) {
            return false;
        }
    }
    return true;
}

void CheckChecksumUpdate(const std::string& record) {
    std::string updated = record;
    UpdateRecordChecksum(updated);
    FUZZ_REQUIRE(updated.size() == record.size());
    if (record.size() < 3) {
        FUZZ_REQUIRE(updated == record);
        return;
    }
    const std::size_t kept = record.size() - 2;
    FUZZ_REQUIRE(updated.compare(0, kept, record, 0, kept) == 0);
    FUZZ_REQUIRE(IsUpperHexDigit(updated[kept]) && IsUpperHexDigit(updated[kept + 1]));
    std::string modelled = record;
    test_support::ModelChecksum(modelled);
    FUZZ_REQUIRE(updated == modelled);
    FUZZ_REQUIRE(ChecksumFitsPairs(updated));
    if (record.size() >= 11 && record.size() % 2 == 1 && record[0] == ':' &&
        OnlyHexAfterFirst(record)) {
        FUZZ_REQUIRE(test_support::HasCorrectChecksum(updated));
    }
    std::string again = updated;
    UpdateRecordChecksum(again);
    FUZZ_REQUIRE(again == updated);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TemplateInput input = ConsumeTemplateInput(data, size);
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        CheckChecksumUpdate(input.Records[n]);
    }
    CheckChecksumUpdate(input.Text);
    return 0;
}
