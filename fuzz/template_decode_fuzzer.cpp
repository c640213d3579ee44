// The image decoder on patched images of arbitrary templates: it refuses only with FileError,
// and only a template that is not sound; an image it reads without a defect gives back the
// values written; from a sound template it reads every image without a defect, but for a
// divider code the table lacks. Each input is also patched into the fixture template, which is
// sound, so that each reaches the decoder.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fuzz/template_input.h"
#include "hexgen/image_decoder.h"

namespace {

using namespace wendalux;
using namespace wendalux::fuzz;
using test_support::ModelTransmission;

Transmission ExpectedTransmission(ModelTransmission model) {
    switch (model) {
        case ModelTransmission::ExternalKeying:
            return Transmission::ExternalKeying;
        case ModelTransmission::CarrierOnly:
            return Transmission::CarrierOnly;
        case ModelTransmission::IdentificationAndCarrier:
            break;
    }
    return Transmission::IdentificationAndCarrier;
}

void CheckContents(const PatchValues& values, const TemplateRecords& templateRecords,
                   const ImageContents& contents) {
    const test_support::ModelPatchValues model = ModelValues(values);
    const test_support::ModelRecords records = ModelRecordsOf(templateRecords);
    FUZZ_REQUIRE(contents.P1 == values.P1 && contents.P2 == values.P2);
    FUZZ_REQUIRE(contents.P3Nibble == 'F');
    FUZZ_REQUIRE(contents.DividerCode == values.DividerCode);
    FUZZ_REQUIRE(test_support::ModelDivider(values.DividerCode) == contents.Divider);
    FUZZ_REQUIRE(contents.ExternalKeying == values.ExternalKeying);
    FUZZ_REQUIRE(contents.IdentEnabled == values.IdentEnabled);
    FUZZ_REQUIRE(contents.Transmits ==
                 ExpectedTransmission(test_support::ModelTransmits(model, records)));
    const std::vector<std::uint8_t> ident =
        test_support::ExpectedIdentBytes(model, test_support::ModelIdentSlots(records).size());
    FUZZ_REQUIRE(contents.IdentBytes == ident);
    FUZZ_REQUIRE(contents.Morse.Units == test_support::UnitsThroughLastTone(ident));
}

// The image as the file that holds it reads: records with CR LF, split again into lines.
void CheckReadBack(const PatchValues& values, const TemplateRecords& templateRecords,
                   const TemplateRecords& patched) {
    const std::vector<std::string> lines = ModelLines(HexFileBytes(patched), kMaxHexFileBytes);
    const test_support::ModelRecords model = ModelRecordsOf(templateRecords);
    const test_support::ModelWords words = test_support::FindModelWords(model);
    const bool soundTemplate = words.AllInPlace && test_support::IsSoundTemplate(model);
    ImageInspection inspection;
    try {
        inspection = InspectImageLines(lines, templateRecords, kTemplateName);
    } catch (const FileError& error) {
        // The template lacks a word, is not Intel HEX, or has a word the patch writes that
        // does not start a program word.
        FUZZ_REQUIRE(!soundTemplate);
        FUZZ_REQUIRE(error.path() == kTemplateName);
        return;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "InspectImageLines: %s\n", error.what());
        FailProperty("InspectImageLines throws nothing but FileError", __FILE__, __LINE__);
    }
    FUZZ_REQUIRE(words.All);
    // Whatever the template, an image read without a defect gives back what was written.
    if (inspection.Defects.empty()) {
        CheckContents(values, templateRecords, inspection.Contents);
    }
    if (!soundTemplate) {
        return;
    }
    // From a sound template, the image is read without a defect, but for a divider code that is
    // none of the table's, and in the template's layout.
    FUZZ_REQUIRE(inspection.LayoutAsTemplate);
    FUZZ_REQUIRE(!inspection.CalibrationWord);
    if (test_support::ModelDivider(values.DividerCode)) {
        FUZZ_REQUIRE(inspection.Defects.empty());
    } else {
        FUZZ_REQUIRE(inspection.Defects.size() == 1);
        FUZZ_REQUIRE(inspection.Defects.front().Line == test_support::kModelDividerCodeRecord);
    }
}

// The patch's own properties are the patch target's; a refusal here just ends the check.
std::optional<TemplateRecords> PatchAndReadBack(const PatchValues& values,
                                                const TemplateRecords& records) {
    TemplateRecords patched;
    try {
        patched = PatchRecords(records, values, kTemplateName);
    } catch (const InputError&) {
        return std::nullopt;
    } catch (const FileError&) {
        return std::nullopt;
    }
    CheckReadBack(values, records, patched);
    return patched;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TemplateInput input = ConsumeTemplateInput(data, size);
    if (const auto patched = PatchAndReadBack(input.Values, input.Records)) {
        // A patched image as the template: the switches applied are gone from it.
        PatchAndReadBack(input.Values, *patched);
    }
    PatchAndReadBack(input.Values, FixtureTemplate());
    return 0;
}
