#pragma once

#include <string>
#include <vector>

#include "cli/generation.h"
#include "cli/inspection.h"

namespace wendalux::cli {

// One JSON object with the keys in their documented order, ending in a line feed.
std::string RenderJson(const GenerationResult& result);

// The short German report for a terminal; figures rounded for reading.
std::string RenderReport(const GenerationResult& result);

// inspect FILE, for an image without defects: JSON with every value exact, and the report.
std::string RenderInspectionJson(const InspectionResult& result);
std::string RenderInspectionReport(const InspectionResult& result);

// inspect FILE, for an image with defects: the JSON object listing them, and one German
// message a defect (file and line first) and a closing one.
std::string RenderDefectsJson(const InspectionResult& result);
std::vector<std::string> DefectMessages(const InspectionResult& result);

}  // namespace wendalux::cli
