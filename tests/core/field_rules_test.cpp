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

}  // namespace
}  // namespace wendalux
