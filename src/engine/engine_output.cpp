#include "engine/engine_output.h"

#include "core/traffic_log.h"
#include "engine/engine_startup.h"
#include "platform/text.h"

namespace engine {

bool HandleEngineLine(const std::string& rawLine, std::uint32_t) {
  std::string line = platform::Trim(rawLine);
  if (line.empty()) return true;
  core::LogLine(line, core::TagEngineIn);
  if (platform::Token(line, 1) == "feature") HandleFeatureLine(line);
  return true;
}

}  // namespace engine
