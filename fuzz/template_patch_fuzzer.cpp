// The patch of arbitrary records with arbitrary values: it either refuses (InputError naming the
// parameter, FileError naming the template, the record and the word it lacks) and returns
// nothing, or keeps every record's length, leaves the records it does not work on byte for byte,
// gives the records it works on correct checksums and matches the model of the patch written
// from the rules of the record format. Patching a patched image again holds to the same. The
// same values patch the fixture template too.

#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz/template_input.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;
using test_support::ModelOutcome;

void CheckPatchedRecords(const PatchValues& values, const TemplateRecords& before,
                         const TemplateRecords& after) {
    const test_support::ModelPatchValues model = ModelValues(values);
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        FUZZ_REQUIRE(after[n].size() == before[n].size());
        if (!test_support::ModelWorksOn(n, model) || after[n].size() < 3) {
            FUZZ_REQUIRE(after[n] == before[n]);
            continue;
        }
        FUZZ_REQUIRE(ChecksumFitsPairs(after[n]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n][after[n].size() - 2]));
        FUZZ_REQUIRE(IsUpperHexDigit(after[n].back()));
        if (IsWellFormedRecord(after[n])) {
            FUZZ_REQUIRE(test_support::HasCorrectChecksum(after[n]));
        }
    }
    FUZZ_REQUIRE(SynthesizerRecordsText(after) == after[52] + after[53] + after[54] + after[55]);
    const std::vector<std::string> list(after.begin(), after.end());
    FUZZ_REQUIRE(HexFileBytes(after) == test_support::JoinRecords(list));
}

// Patches the records and checks the result; returns the patched records when the patch
// succeeded.
std::optional<TemplateRecords> CheckPatch(const PatchValues& values,
                                          const TemplateRecords& records) {
    const test_support::ModelPatchResult model =
        test_support::ModelPatch(ModelValues(values), ModelRecordsOf(records));
    const TemplateRecords before = records;
    std::optional<TemplateRecords> patched;
    try {
        patched = PatchRecords(records, values, kTemplateName);
    } catch (const InputError& error) {
        FUZZ_REQUIRE(model.Result == ModelOutcome::RefusedInput);
        FUZZ_REQUIRE(std::string_view(error.what()).find(model.RefusedParameter) !=
                     std::string_view::npos);
    } catch (const FileError& error) {
        FUZZ_REQUIRE(model.Result == ModelOutcome::MissingWord);
        FUZZ_REQUIRE(error.path() == kTemplateName);
        const std::string_view message = error.what();
        FUZZ_REQUIRE(message.find("Datensatz " + std::to_string(model.MissingRecord)) !=
                     std::string_view::npos);
        FUZZ_REQUIRE(message.find("\"" + model.MissingWord + "\"") != std::string_view::npos);
    }
    FUZZ_REQUIRE(records == before);
    if (!patched) {
        return std::nullopt;  // a refusal returns nothing
    }
    FUZZ_REQUIRE(model.Result == ModelOutcome::Patched);
    CheckPatchedRecords(values, records, *patched);
    FUZZ_REQUIRE(ModelRecordsOf(*patched) == model.Records);
    return patched;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TemplateInput input = ConsumeTemplateInput(data, size);
    if (const auto patched = CheckPatch(input.Values, input.Records)) {
        // Patching a patched image again: the switches applied are gone.
        CheckPatch(input.Values, *patched);
    }
    CheckPatch(input.Values, FixtureTemplate());
    return 0;
}
