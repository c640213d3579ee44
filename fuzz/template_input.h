#pragma once

// The input of the template targets, one format for all of them so that they share the seed
// corpus fuzz/corpus/template: typed patch values taken from the end of the data (P1 and P2
// also beyond five hexadecimal digits, any divider code byte, both switches, identification
// bytes of any number), and the template's text from the rest.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "fuzz/fuzz_support.h"
#include "hexgen/hex_template.h"
#include "hexgen/patcher.h"
#include "tests/support/template_model.h"

namespace wendalux::fuzz {

inline const std::filesystem::path kTemplateName = "Wendalux.txt";

inline std::uint32_t ConsumeParameter(FuzzedDataProvider& provider) {
    constexpr std::uint32_t kLargest = test_support::kModelLargestParameter;
    static constexpr std::uint32_t kUnusual[] = {kLargest,   kLargest + 1, kLargest + 2,
                                                 0x1FFFFF,   0x7FFFFFFF,   0x80000000,
                                                 0xFFFFF000, 0xFFFFFFFF};
    switch (provider.ConsumeIntegralInRange<int>(0, 7)) {
        case 6:
            return provider.PickValueInArray(kUnusual);
        case 7:
            return provider.ConsumeIntegral<std::uint32_t>();
        default:
            return provider.ConsumeIntegralInRange<std::uint32_t>(0, kLargest);
    }
}

// Mostly one of the eight codes n * 16 the divider table has, sometimes any byte.
inline std::uint8_t ConsumeDividerCode(FuzzedDataProvider& provider) {
    if (provider.ConsumeIntegralInRange<int>(0, 3) < 3) {
        return static_cast<std::uint8_t>(provider.ConsumeIntegralInRange<int>(0, 7) * 16);
    }
    return provider.ConsumeIntegral<std::uint8_t>();
}

inline PatchValues ConsumePatchValues(FuzzedDataProvider& provider) {
    PatchValues values;
    values.P1 = ConsumeParameter(provider);
    values.P2 = ConsumeParameter(provider);
    values.DividerCode = ConsumeDividerCode(provider);
    values.ExternalKeying = provider.ConsumeBool();
    values.IdentEnabled = provider.ConsumeBool();
    // Up to and beyond the 64 slots.
    const std::size_t count = provider.ConsumeIntegralInRange<std::size_t>(0, 80);
    for (std::size_t k = 0; k < count; ++k) {
        values.IdentBytes.push_back(provider.ConsumeIntegral<std::uint8_t>());
    }
    return values;
}

struct TemplateInput {
    PatchValues Values;
    std::string Text;
    TemplateRecords Records{};  // the text's lines; missing lines stay empty records
};

inline TemplateInput ConsumeTemplateInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    TemplateInput input;
    input.Values = ConsumePatchValues(provider);
    input.Text = provider.ConsumeRemainingBytesAsString();
    const std::vector<std::string> lines = SplitLines(input.Text, kTemplateRecordCount);
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        input.Records[n] = n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
    }
    return input;
}

// ---- The generator's types as the model takes them

inline test_support::ModelPatchValues ModelValues(const PatchValues& values) {
    return {values.P1,           values.P2,        values.DividerCode, values.ExternalKeying,
            values.IdentEnabled, values.IdentBytes};
}

inline test_support::ModelRecords ModelRecordsOf(const TemplateRecords& records) {
    test_support::ModelRecords model{};
    for (int n = 1; n <= kTemplateRecordCount; ++n) {
        model[n] = records[n];
    }
    return model;
}

// The fixture template of tests/support, which is sound, so that each input reaches the
// decoder.
inline const TemplateRecords& FixtureTemplate() {
    static const TemplateRecords records = [] {
        const test_support::FixtureRecordArray fixture = test_support::FixtureRecords();
        TemplateRecords copy;
        std::copy(fixture.begin() + 1, fixture.end(), copy.begin());
        return copy;
    }();
    return records;
}

}  // namespace wendalux::fuzz
