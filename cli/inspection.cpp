#include "cli/inspection.h"

#include "core/file_io.h"
#include "hexgen/hex_template.h"

namespace wendalux::cli {

InspectionResult RunInspection(const CliOptions& options) {
    RequireWorkingDirectory(options.WorkingDirectory);
    const RunPaths paths = ResolvePaths(options);
    InspectionRequest request;
    request.File = options.WorkingDirectory / options.Operands.front();
    request.Template = paths.Template;
    request.Inputs = GatherInputs(options, paths, options.ExpectCurrent);
    request.ExpectCurrent = options.ExpectCurrent;
    request.Records = ReadTemplateOf(paths);
    request.FileBytes = ReadFileBytes(request.File, kMaxHexFileBytes);
    return InspectImageFile(request);
}

}  // namespace wendalux::cli
