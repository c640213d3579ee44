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

FrequencyField ApplyFrequencyFieldRules(std::string_view text) {
    FrequencyField field{ApplyCommaRule(text), 0};
    field.Value = ParseNumber(field.Text);
    if (field.Value > 0 && field.Value < kMinFrequency) {
        field.Value = kMinFrequency;
        field.Text = "0.313";
    }
    if (field.Value > kMaxFrequency) {
        field.Text = "200.0";
        field.Value = ParseNumber(field.Text);
    }
    return field;
}

std::string ApplyCorrectionFieldRules(std::string_view text) {
    std::string result = ApplyCommaRule(text);
    const double factor = ParseNumber(result);
    if (factor > 0 && factor < kMinCorrection) {
        result = "0.99";
    }
    if (ParseNumber(result) > kMaxCorrection) {
        result = "1.11";
    }
    return result;
}

}  // namespace wendalux
