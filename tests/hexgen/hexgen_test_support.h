#pragma once

// What the generation and decoder tests share: the fixture template as ReadTemplate gives it and
// the inputs of the worked example.
#include <algorithm>

#include "hexgen/generation.h"
#include "hexgen/template_layout.h"
#include "tests/support/test_support.h"

namespace wendalux::test_support {

// Records 52 to 55 by what the patch writes into them.
constexpr int kP1Record = kFirstSynthesizerRecord;
constexpr int kP2Record = kFirstSynthesizerRecord + 1;  // P3's F and P2's first two bytes
constexpr int kP2LowRecord = kFirstSynthesizerRecord + 2;
constexpr int kDividerRecord = kLastSynthesizerRecord;
static_assert(kDividerRecord == kFirstSynthesizerRecord + 3);

inline TemplateRecords FixtureTemplate() {
    const FixtureRecordArray fixture = FixtureRecords();
    TemplateRecords records{};
    std::copy(fixture.begin() + 1, fixture.end(), records.begin());  // fixture[0] is unused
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
