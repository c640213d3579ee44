#pragma once

#include "cli/generation.h"
#include "cli/options.h"
#include "report/inspection.h"

namespace wendalux::cli {

// inspect FILE: the template, the inputs, the image read and decoded, and with
// --expect-current the comparison with what the current inputs generate. Defects of the image
// are returned, not thrown. Throws FileError (a file cannot be read), InputError or UsageError.
InspectionResult RunInspection(const CliOptions& options);

}  // namespace wendalux::cli
