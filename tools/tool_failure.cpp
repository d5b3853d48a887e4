/*
 * Prints the failure line only; ending the tool is the caller's job.
 */
#include "tools/tool_failure.h"

#include <iostream>

namespace game {

void ReportToolFailure(std::string_view command, std::string_view why) {
  std::cerr << "prismora-content: " << command << ": " << why << "\n";
}

}  // namespace game
