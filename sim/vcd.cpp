#include "sim/vcd.h"

#include <algorithm>

namespace wendalux::sim {
namespace {

// The identifier characters of the four signals, in the order of Pin.
constexpr char kIds[] = {'!', '"', '#', '$'};

char IdOf(Pin pin) {
    return kIds[static_cast<int>(pin)];
}

}  // namespace

std::string VcdText(const SimulationRun& run) {
    std::string text =
        "$date simulated $end\n"
        "$version wendalux-cli simulate (" +
        run.Processor +
        ") $end\n"
        "$timescale 1 us $end\n"
        "$scope module beacon $end\n"
        "$var wire 1 ! sda $end\n"
        "$var wire 1 \" scl $end\n"
        "$var wire 1 # key $end\n"
        "$var wire 1 $ keyin $end\n"
        "$upscope $end\n"
        "$enddefinitions $end\n"
        "#0\n"
        "$dumpvars\n1!\n1\"\n0#\n1$\n$end\n";
    text.reserve(text.size() + run.Pins.size() * 12);
    std::uint64_t time = 0;
    for (const PinChange& change : run.Pins) {
        if (change.Cycle != time) {
            time = change.Cycle;
            text += '#';
            text += std::to_string(time);
            text += '\n';
        }
        text += change.High ? '1' : '0';
        text += IdOf(change.Which);
        text += '\n';
    }
    text += '#';
    text += std::to_string(std::max(run.Cycles, time + 1));
    text += '\n';
    return text;
}

}  // namespace wendalux::sim
