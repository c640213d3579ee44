#include "core/field_rules.h"

#include "core/number_parser.h"

namespace wendalux {

std::string ApplyCommaRule(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::string(text);
    }
    return std::string(text.substr(0, comma)) + ".";
}

FrequencyField ApplyFrequencyTypingRules(std::string_view text) {
    FrequencyField field{ApplyCommaRule(text), 0};
    field.Value = ParseNumber(field.Text);
    if (field.Value > kMaxFrequency) {
        field.Text = "200.0";
        field.Value = ParseNumber(field.Text);
    }
    return field;
}

FrequencyField ApplyFrequencyLowerBound(std::string_view text) {
    FrequencyField field{std::string(text), ParseNumber(text)};
    if (field.Value > 0 && field.Value < kMinFrequency) {
        field.Value = kMinFrequency;
        field.Text = "0.313";
    }
    return field;
}

FrequencyField ApplyFrequencyFieldRules(std::string_view text) {
    return ApplyFrequencyLowerBound(ApplyFrequencyTypingRules(text).Text);
}

std::string ApplyCorrectionTypingRules(std::string_view text) {
    std::string result = ApplyCommaRule(text);
    if (ParseNumber(result) > kMaxCorrection) {
        result = "1.11";
    }
    return result;
}

std::string ApplyCorrectionLowerBound(std::string_view text) {
    const double factor = ParseNumber(text);
    if (factor > 0 && factor < kMinCorrection) {
        return "0.99";
    }
    return std::string(text);
}

std::string ApplyCorrectionFieldRules(std::string_view text) {
    return ApplyCorrectionLowerBound(ApplyCorrectionTypingRules(text));
}

}  // namespace wendalux
