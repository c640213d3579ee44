#include "core/field_rules.h"

#include <gtest/gtest.h>

namespace wendalux {
namespace {

TEST(FieldRules, FrequencyFieldCorrectsLikeTheWindow) {
    const struct {
        const char* Text;
        const char* Result;
        double Value;
    } cases[] = {
        {"144.3", "144.3", 144.3},
        {"0.2", "0.313", 0.313},
        {"0.1", "0.313", 0.313},
        {"250", "200.0", 200},
        {"300", "200.0", 200},
        {"200", "200", 200},
        {"0.313", "0.313", 0.313},
        {"12,5", "12.", 12},
        {"0,2", "0.", 0},
        {"300,5", "200.0", 200},
        {"", "", 0},
        {"0", "0", 0},
        {"-5", "-5", -5},
        {"abc", "abc", 0},
        {"1E400", "200.0", 200},
        {"1e-5", "0.313", 0.313},
        {"0.", "0.", 0},
    };
    for (const auto& c : cases) {
        const FrequencyField field = ApplyFrequencyFieldRules(c.Text);
        EXPECT_EQ(field.Text, c.Result) << c.Text;
        EXPECT_EQ(field.Value, c.Value) << c.Text;
    }
}

TEST(FieldRules, CorrectionFieldCorrectsLikeTheWindow) {
    const struct {
        const char* Text;
        const char* Result;
    } cases[] = {
        {"1.000", "1.000"}, {"0.5", "0.99"}, {"2", "1.11"}, {"1.11", "1.11"}, {"0.99", "0.99"},
        {"", ""},           {"0", "0"},      {"-3", "-3"},  {"1,05", "1."},   {"0,5", "0."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplyCorrectionFieldRules(c.Text), c.Result) << c.Text;
    }
}

// Typed key by key, the beginnings of 0.35 and 0.995 lie below the lower bound; only the upper
// bound and the comma rule act while typing, the lower bound when the field is left.
TEST(FieldRules, TypingRulesLeaveTheLowerBoundForTheLeavingOfTheField) {
    const struct {
        const char* Text;
        const char* Typed;   // after the keystroke rules
        double TypedValue;   // the frequency field's value while typing
        const char* Left;    // after the lower bound as well, frequency field
        const char* Factor;  // the correction field after the keystroke rules
        const char* FactorLeft;
    } cases[] = {
        {"0.3", "0.3", 0.3, "0.313", "0.3", "0.99"},
        {"0.35", "0.35", 0.35, "0.35", "0.35", "0.99"},
        {"0.9", "0.9", 0.9, "0.9", "0.9", "0.99"},
        {"0.995", "0.995", 0.995, "0.995", "0.995", "0.995"},
        {"0,5", "0.", 0, "0.", "0.", "0."},
        {"250", "200.0", 200, "200.0", "1.11", "1.11"},
        {"1.2", "1.2", 1.2, "1.2", "1.11", "1.11"},
        {"1e-5", "1e-5", 1e-5, "0.313", "1e-5", "0.99"},
        {"", "", 0, "", "", ""},
        {"0", "0", 0, "0", "0", "0"},
        {"-5", "-5", -5, "-5", "-5", "-5"},
    };
    for (const auto& c : cases) {
        const FrequencyField typed = ApplyFrequencyTypingRules(c.Text);
        EXPECT_EQ(typed.Text, c.Typed) << c.Text;
        EXPECT_EQ(typed.Value, c.TypedValue) << c.Text;
        const FrequencyField left = ApplyFrequencyLowerBound(typed.Text);
        EXPECT_EQ(left.Text, c.Left) << c.Text;
        EXPECT_EQ(left.Value, ApplyFrequencyFieldRules(c.Text).Value) << c.Text;
        EXPECT_EQ(left.Text, ApplyFrequencyFieldRules(c.Text).Text) << c.Text;
        const std::string factor = ApplyCorrectionTypingRules(c.Text);
        EXPECT_EQ(factor, c.Factor) << c.Text;
        EXPECT_EQ(ApplyCorrectionLowerBound(factor), c.FactorLeft) << c.Text;
        EXPECT_EQ(ApplyCorrectionLowerBound(factor), ApplyCorrectionFieldRules(c.Text)) << c.Text;
    }
}

}  // namespace
}  // namespace wendalux
