// Prints the decimal texts of many doubles, one per line, by the route that the desktop
// programs and the browser page share. Built natively and by Emscripten, run by node: the two
// outputs must be the same bytes (tests/CMakeLists.txt compares them).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/decimal_text.h"
#include "core/number_parser.h"

namespace {

double DoubleOfBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// "12345.6789E-12": a decimal of the kind a field or init.txt holds, any size.
std::string DecimalText(std::mt19937_64& random) {
    const std::uint64_t whole = random() % 100000;
    const std::uint64_t fraction = random();
    const long long exponent = static_cast<long long>(fraction % 700) - 350;
    return std::to_string(whole) + "." + std::to_string(fraction) + "E" + std::to_string(exponent);
}

}  // namespace

int main() {
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 40000; ++i) {
        const double bits = DoubleOfBits(random());
        const std::string text = DecimalText(random);
        const double parsed = wendalux::ParseNumber(text);
        const double frequency = static_cast<double>(random() % 200000000) / 1e6;
        std::printf("%s %s %s %s %s %s\n", wendalux::ShortestDecimal(bits).c_str(),
                    wendalux::ReadableDecimal(bits).c_str(),
                    wendalux::ShortestDecimal(parsed).c_str(),
                    wendalux::FormatDouble("%+.4g", parsed).c_str(),
                    wendalux::ShortestDecimal(frequency).c_str(),
                    wendalux::FormatDouble("%.6f", frequency / 3).c_str());
    }
    return 0;
}
