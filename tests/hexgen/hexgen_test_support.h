#pragma once

// What the generation and decoder tests share: the fixture template as ReadTemplate gives it and the
// inputs of the worked example.
#include <algorithm>

#include "hexgen/generation.h"
#include "tests/support/test_support.h"

namespace wendalux::test_support {

inline TemplateRecords FixtureTemplate() {
    const FixtureRecordArray fixture = FixtureRecords();
    TemplateRecords records{};
    std::copy(fixture.begin(), fixture.end(), records.begin());
    return records;
}

// 144.3 MHz from 25 MHz, factor 1, "VVV TEST" sent, keyed by the beacon itself.
inline ImageInputs WorkedExampleInputs() {
    ImageInputs inputs;
    inputs.ReferenceFrequency = 25;
    inputs.CorrectionFactor = 1;
    inputs.OutputFrequency = 144.3;
    inputs.IdentText = "VVV TEST";
    inputs.IdentEnabled = true;
    return inputs;
}

}  // namespace wendalux::test_support
