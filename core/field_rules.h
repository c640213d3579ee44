#pragma once

#include <string>
#include <string_view>

namespace wendalux {

constexpr double kMinFrequency = 0.313;
constexpr double kMaxFrequency = 200;
constexpr double kMinCorrection = 0.99;
constexpr double kMaxCorrection = 1.11;

// The comma rule: everything from the first comma on is replaced by ".". A text without a
// comma is returned unchanged.
std::string ApplyCommaRule(std::string_view text);

struct FrequencyField {
    std::string Text;  // the field's text after the rules
    double Value = 0;  // OutputFrequency after the rules
};

// What the frequency field's change handler leaves, nested runs included: comma to point,
// 0 < f < 0.313 becomes "0.313", f > 200 becomes "200.0". Empty, zero and negative texts pass.
FrequencyField ApplyFrequencyFieldRules(std::string_view text);

// What the correction field's change handler leaves: comma to point, 0 < k < 0.99 becomes
// "0.99", k > 1.11 becomes "1.11". Empty, zero and negative texts pass.
std::string ApplyCorrectionFieldRules(std::string_view text);

}  // namespace wendalux
