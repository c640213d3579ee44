#pragma once
// A run's pins as a Value Change Dump: SDA, SCL, the key output and the key input, one
// instruction cycle a microsecond. GTKWave and PulseView open it; sigrok-cli decodes the bus:
// sigrok-cli -i trace.vcd -I vcd:downsample=1 -P i2c:scl=scl:sda=sda -A i2c
#include <string>

#include "sim/gpsim_run.h"

namespace wendalux::sim {

std::string VcdText(const SimulationRun& run);

}  // namespace wendalux::sim
