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

// The number fields have two kinds of rule. The comma rule and the upper bound hold at every
// keystroke: no beginning of a valid value lies above the upper bound. The lower bound holds
// once the field is left (focus moves away, Return, a button), so that 0.35 or 0.995 can be
// typed through their beginnings 0.3 and 0.9. A text the program sets (from init.txt) gets
// both at once. Empty, zero and negative texts pass every rule.

// At every keystroke: comma to point, f > 200 becomes "200.0".
FrequencyField ApplyFrequencyTypingRules(std::string_view text);
// When the field is left: 0 < f < 0.313 becomes "0.313".
FrequencyField ApplyFrequencyLowerBound(std::string_view text);
// Both, as a text set by the program ends: comma to point, 0 < f < 0.313 becomes "0.313",
// f > 200 becomes "200.0".
FrequencyField ApplyFrequencyFieldRules(std::string_view text);

// At every keystroke: comma to point, k > 1.11 becomes "1.11".
std::string ApplyCorrectionTypingRules(std::string_view text);
// When the field is left: 0 < k < 0.99 becomes "0.99".
std::string ApplyCorrectionLowerBound(std::string_view text);
// Both, as a text set by the program ends.
std::string ApplyCorrectionFieldRules(std::string_view text);

}  // namespace wendalux
